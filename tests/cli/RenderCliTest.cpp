/*
 * Runs the built vortel-render program as a child process on banks and songs written into a
 * temporary folder. It reads the resulting WAVs with libsndfile and compares files byte for byte
 * with what Session renders in process. Further tests cover the bank choice, the option errors
 * (status 1, one line on stderr), generated patterns rendered at open, and interruption by SIGINT
 * and SIGTERM, which must leave no output or temporary file. interruptRender spawns the program
 * itself so that it can signal it while the render runs.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/bank/SoundBank.h"
#include "core/session/Session.h"
#include "core/song/SongFile.h"
#include "support/RunProgram.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::runProgram;
using test::TempDir;

namespace {

// A path that the build passes in as a macro.
const std::string kExe = VORTEL_RENDER_EXE;

struct WavData {
  int channels = 0, rate = 0;
  std::vector<int16_t> frames;  // interleaved
};

// Reads a WAV-file with libsndfile, independently of our own reader.
WavData readWav(const std::string& path) {
  WavData w;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  // If the file cannot be opened, channels and rate stay 0 and frames stays empty, so the callers'
  // checks fail instead of crashing.
  if (!f) return w;
  w.channels = info.channels;
  w.rate = info.samplerate;
  // info.frames counts frames, so the vector holds frames times channels samples.
  w.frames.resize(size_t(info.frames * info.channels));
  sf_read_short(f, w.frames.data(), sf_count_t(w.frames.size()));
  sf_close(f);
  return w;
}

std::vector<int16_t> tone(int frames, int period) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  // A sawtooth from -2000 upward. With a period of 100: i=0 gives -2000, i=50 gives 0 and i=99
  // gives 1960.
  for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t((i % period) * 4000 / period - 2000);
  return v;
}

// A bank with one loop, and a song of two patterns using it and a stream of its own.
struct Fixture {
  TempDir dir;
  std::string bank = dir.file("bank.dat");
  std::string song = dir.file("song.vt");
  Fixture() {
    Project b;
    test::putSample(b, 0, skLoop, tone(20000, 100), "bank loop");
    SaveSoundBank(b, bank);
    Project p;
    test::putSample(p, 0, skLoop, tone(20000, 100), "bank loop", true);
    p.newSong();
    test::putSample(p, 1, skStream, tone(30000, 37), "stream");
    p.song.patterns[0]->channels[0].sampleIndex = 0;
    p.song.patterns[1]->channels[3].sampleIndex = 1;
    // The stream plays at pitch 1.5, and pair 1 sends 40 into the delay.
    p.song.patterns[1]->channels[3].pitch = 1.5;
    p.song.patterns[1]->pairs[1].delaySend = 40;
    p.song.tempo = 150;
    SaveSong(p, song);
  }
  std::string out(const char* name) const { return dir.file(name); }
};

}  // namespace

TEST(RenderCli, SongAndPatternRendersMatchTheCore) {
  Fixture fx;
  // Whole song, default buffer 3 (8192-frame blocks), mono fold.
  auto r = runProgram({kExe, "--bank", fx.bank, "--quiet", fx.song, fx.out("song.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const WavData song = readWav(fx.out("song.wav"));
  EXPECT_EQ(song.channels, 2);
  EXPECT_EQ(song.rate, 44100);
  ASSERT_FALSE(song.frames.empty());
  // Sizes are in samples, two per frame, so the file holds whole 8192-frame blocks.
  EXPECT_EQ(song.frames.size() % (8192 * 2), 0u);
  // A mono fold means the left and right samples are equal in every frame.
  for (size_t i = 0; i < song.frames.size(); i += 2) ASSERT_EQ(song.frames[i], song.frames[i + 1]);

  // The same through the session gives the same file.
  Session s;
  ASSERT_TRUE(s.loadBank(fx.bank).ok());
  ASSERT_TRUE(s.openSong(fx.song).ok());
  ASSERT_TRUE(s.renderSong(fx.out("core.wav"), 3).ok());
  // The check compares whole files, headers included.
  EXPECT_EQ(test::readFile(fx.out("core.wav")), test::readFile(fx.out("song.wav")));

  // --buffer changes the block size; --stereo only the frames.
  r = runProgram({kExe, "--bank", fx.bank, "--buffer", "1", "--stereo", fx.song, fx.out("b1.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  const WavData b1 = readWav(fx.out("b1.wav"));
  // Buffer 1 gives 6144-frame blocks.
  EXPECT_EQ(b1.frames.size() % (6144 * 2), 0u);
  bool differs = false;
  for (size_t i = 0; i < b1.frames.size(); i += 2) differs |= b1.frames[i] != b1.frames[i + 1];
  EXPECT_TRUE(differs);  // the left and right delay lines have different lengths

  // --pattern N renders edit pattern N-1: one measure at the song's tempo (150 BPM: 2204 x 32).
  r = runProgram({kExe, "--bank", fx.bank, "--pattern", "2", fx.song, fx.out("p2.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readWav(fx.out("p2.wav")).frames.size(), size_t(2204 * 32 * 2));
  // Index 1 here is the same pattern as --pattern 2 on the command line.
  ASSERT_TRUE(s.renderPattern(1, fx.out("p2core.wav")).ok());
  EXPECT_EQ(test::readFile(fx.out("p2core.wav")), test::readFile(fx.out("p2.wav")));
}

TEST(RenderCli, BankChoices) {
  Fixture fx;
  // Without the bank the song's own sample moves down to slot 0, where pattern 0 looks: the
  // render differs from the one with the bank.
  ASSERT_EQ(runProgram({kExe, "--no-bank", "--quiet", fx.song, fx.out("nb.wav")}).status, 0);
  ASSERT_EQ(runProgram({kExe, "--bank", fx.bank, "--quiet", fx.song, fx.out("b.wav")}).status, 0);
  EXPECT_NE(test::readFile(fx.out("nb.wav")), test::readFile(fx.out("b.wav")));
  // The default is the program folder's internal.dat when it exists, else the shipped one.
  std::filesystem::create_directories(fx.dir.file("home"));
  std::filesystem::copy_file(fx.bank, fx.dir.file("home/internal.dat"));
  // VORTEL_HOME holds a copy of the bank while VORTEL_DATA points to a missing folder, so the
  // render must equal the one made with --bank.
  ASSERT_EQ(runProgram({kExe, "--quiet", fx.song, fx.out("d.wav")}, {"VORTEL_HOME=" + fx.dir.file("home"), "VORTEL_DATA=" + fx.dir.file("none")}).status, 0);
  EXPECT_EQ(test::readFile(fx.out("d.wav")), test::readFile(fx.out("b.wav")));
  // Both folders are missing, so the result must equal the --no-bank render.
  ASSERT_EQ(runProgram({kExe, "--quiet", fx.song, fx.out("e.wav")}, {"VORTEL_HOME=" + fx.dir.file("none"), "VORTEL_DATA=" + fx.dir.file("none")}).status, 0);
  EXPECT_EQ(test::readFile(fx.out("e.wav")), test::readFile(fx.out("nb.wav")));
}

TEST(RenderCli, ErrorsAreOneLineWithStatusOne) {
  Fixture fx;
  // Eight bytes that are not a sound bank, which the program must report as corrupted.
  test::writeFile(fx.out("bad.dat"), {'n', 'o', 'p', 'e', '!', '!', '!', '!'});
  struct Case {
    std::vector<std::string> args;
    const char* messagePart;
  } cases[] = {
      {{fx.out("missing.vt"), fx.out("x.wav")}, "An error occurred while trying to open this file..."},
      {{fx.song, fx.dir.file("no/such/folder/x.wav")}, "Error creating outputfile. Are you writing to a CD-Rom ?"},
      {{"--pattern", "1", fx.song, fx.dir.file("no/such/folder/x.wav")}, "Error: output file could not be created..."},
      {{"--bank", fx.out("missing.dat"), fx.song, fx.out("x.wav")}, "cannot open the sound bank"},
      {{"--bank", fx.out("bad.dat"), fx.song, fx.out("x.wav")}, "corrupted"},
      {{"--bank", fx.bank, "--no-bank", fx.song, fx.out("x.wav")}, "excludes"},
      {{"--buffer", "5", fx.song, fx.out("x.wav")}, "--buffer"},
      {{"--pattern", "0", fx.song, fx.out("x.wav")}, "--pattern"},
      {{fx.song}, "OUT.wav"},
  };
  // For every case: exit status 1, stderr contains the expected part, and stderr holds exactly one
  // line.
  for (const Case& c : cases) {
    std::vector<std::string> args{kExe};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = runProgram(args);
    EXPECT_EQ(r.status, 1) << c.messagePart;
    EXPECT_NE(r.err.find(c.messagePart), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // None of the failing runs may leave the output file behind.
  EXPECT_FALSE(std::filesystem::exists(fx.out("x.wav")));
}

TEST(RenderCli, GeneratedPatternsAreRenderedWhenTheSongOpens) {
  TempDir dir;
  Project p;
  p.newSong();
  test::putSample(p, 0, skPatch, tone(4000, 23), "hit");
  TSampleSlot& d = p.slots[1];
  d.inUse = 1;
  d.kind = skDroxPattern;
  // The rendered pattern file is expected to be exactly this length: 88192 frames.
  d.length = 88192;
  d.name = "beat";
  d.generatorSlot = 0;
  TDroxPattern& b = (*p.drox)[0];
  b.InUse = 1;
  b.Tracks[0].Sample = 0;
  // The patch is hit on steps 0, 8, 16 and 24.
  for (int s = 0; s < 32; s += 8) b.Tracks[0].Steps[s] = 100;
  p.song.patterns[0]->channels[0].sampleIndex = 1;  // only the generated pattern plays
  ASSERT_TRUE(SaveSong(p, dir.file("gen.vt")).ok());
  ASSERT_EQ(runProgram({kExe, "--no-bank", "--pattern", "1", dir.file("gen.vt"), dir.file("g.wav")}).status, 0);
  const WavData w = readWav(dir.file("g.wav"));
  ASSERT_EQ(w.frames.size(), size_t(88192 * 2));
  // Audio that is not all zeros shows the generated pattern was rendered from the patch when the
  // song was opened.
  EXPECT_NE(std::count(w.frames.begin(), w.frames.end(), int16_t(0)), std::ptrdiff_t(w.frames.size()));
}

// Starts vortel-render on `song`, waits until its temporary file appears beside `out` (the render
// is running), sends `signal`, and returns its exit status and stderr.
test::RunResult interruptRender(const std::string& song, const std::string& out, int signal) {
  test::RunResult result;
  int errPipe[2];
  // On a pipe or spawn failure, the default RunResult is returned.
  if (::pipe(errPipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stderr goes to the pipe's write end, and its copy of the read end is closed.
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  std::vector<std::string> args{kExe, "--no-bank", "--quiet", song, out};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(errPipe[1]);
  if (rc != 0) return result;
  const std::filesystem::path folder = std::filesystem::path(out).parent_path();
  // For example, out.wav gives the prefix ".out.wav.".
  const std::string tempPrefix = "." + std::filesystem::path(out).filename().string() + ".";
  bool rendering = false;
  // At most 3000 polls of 10 ms each, that is, 30 seconds.
  for (int i = 0; i < 3000 && !rendering; ++i) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
      rendering |= e.path().filename().string().rfind(tempPrefix, 0) == 0;
    if (!rendering) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(rendering) << "the render never started";
  ::kill(pid, signal);
  char buf[4096];
  for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) result.err.append(buf, size_t(n));
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit by signal maps to 128 plus the signal number, the same figure the test expects from a
  // normal exit. For example, SIGTERM (15) gives 143.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(RenderCli, AnInterruptedRenderLeavesNoFile) {
  // 300 measures at 30 BPM (40 minutes of sound), twelve filtered loops in each: many seconds
  // of rendering, interrupted as soon as the temporary file is there.
  TempDir dir;
  Project p;
  p.newSong();
  test::putSample(p, 0, skLoop, tone(20000, 100), "loop");
  p.song.tempo = 30;
  p.allocatePatterns(299);
  for (auto& pat : p.song.patterns) {
    if (!pat) continue;
    for (TChannel& c : pat->channels) {
      c.sampleIndex = 0;
      c.filter.enabled = 1;
    }
  }
  const std::string song = dir.file("long.vt");
  ASSERT_TRUE(SaveSong(p, song).ok());
  const std::string out = dir.file("out.wav");
  // SIGINT (2) and SIGTERM (15) are expected to give 128 plus the signal number.
  const std::pair<int, int> signals[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& [signal, status] : signals) {
    SCOPED_TRACE(signal);
    const test::RunResult r = interruptRender(song, out, signal);
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Nothing under the target's name, no temporary file: the folder holds the song alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST(RenderCli, HelpAndVersion) {
  auto r = runProgram({kExe, "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--no-bank"), std::string::npos);
  r = runProgram({kExe, "--version"});
  EXPECT_EQ(r.status, 0);
  // Standard output must begin with "vortel-render ".
  EXPECT_EQ(r.out.rfind("vortel-render ", 0), 0u) << r.out;
}

}  // namespace vortel
