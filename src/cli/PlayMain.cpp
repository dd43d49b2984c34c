// vortel-play: plays a song through the sound device, without a window.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

#include "audio/AudioOutput.h"
#include "audio/Player.h"
#include "cli/CliCommon.h"
#include "core/engine/SongBound.h"

using namespace vortel;

namespace {

// Set by the signal handler and polled by the play loop every 1 or 20 ms; the loop then falls
// through to stop and close the output.
std::atomic<bool> interrupted{false};
void onSignal(int) { interrupted.store(true); }

// The IsMember check on --type admits only these keys, so kTypes.at() in main cannot throw.
const std::map<std::string, OutputType> kTypes{
    {"pulse", OutputType::Pulse}, {"alsa", OutputType::Alsa}, {"jack", OutputType::Jack}};

void listDevices() {
  for (OutputType t : availableOutputTypes()) {
    for (const auto& [name, type] : kTypes)
      if (type == t) std::cout << name << " (" << outputTypeName(t) << "):\n";
    // create() returns null only for a type missing from availableOutputTypes(), so out is
    // non-null for each type listed here.
    auto out = AudioOutput::create(t);
    const auto names = out->listDevices();
    // The index printed is the number --device takes.
    for (size_t i = 0; i < names.size(); ++i) std::cout << "  " << i << ": " << names[i] << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = "vortel-play";
  CLI::App app{"Plays a Vortel song through the sound device.", program};
  app.set_version_flag("--version", std::string("vortel-play ") + VORTEL_VERSION);
  cli::BankChoice bank;
  bank.addOptions(app);
  std::string typeName = "alsa";
  int device = 0, buffer = 3, from = 1;
  bool loop = false, quiet = false, list = false;
  std::string songPath;
  app.add_option("--type", typeName, "Output type")->check(CLI::IsMember({"pulse", "alsa", "jack"}));
  app.add_option("--device", device, "Device number as --list-devices shows it (0: the default output)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--buffer", buffer,
                 "Buffer setting 1..4 (blocks of 6144 to 9216 frames), or a live block of 256, 512 or 1024 frames")
      ->check(CLI::IsMember({1, 2, 3, 4, 256, 512, 1024}));
  app.add_option("--from", from, "Start at pattern N (counted from 1)")->check(CLI::Range(1, kMaxPatterns));
  app.add_flag("--loop", loop, "Repeat the start pattern until Ctrl+C");
  app.add_flag("--quiet", quiet, "Show nothing while playing");
  app.add_flag("--list-devices", list, "List the output types and their devices, then exit");
  app.add_option("SONG.vt", songPath, "Song file");
  // rc >= 0 means help, version or a usage error was already handled and printed; -1 goes on.
  if (const int rc = cli::parse(app, argc, argv); rc >= 0) return rc;
  if (list) {
    listDevices();
    return 0;
  }
  if (songPath.empty()) {
    cli::printError(program, "SONG.vt is required (see --help)");
    return 1;
  }

  Session session(UndoHistory::Limits{0, 0});  // nothing here undoes
  if (!bank.load(session, program, quiet)) return 1;
  if (!cli::openSong(session, songPath, program, quiet)) return 1;

  const OutputType type = kTypes.at(typeName);
  auto output = AudioOutput::create(type);
  if (!output) {
    cli::printError(program, std::string("this build has no ") + outputTypeName(type) + " output");
    return 1;
  }
  Player player(session);
  player.setOutput(output.get());
  std::string message;
  // Settings 1..4 go through BlockBytes. 256, 512 or 1024 are frames, turned into bytes at 4 per
  // 16-bit stereo frame, so 512 gives 2048.
  const int blockBytes = buffer <= 4 ? BlockBytes(buffer) : buffer * 4;
  switch (player.openOutput(device, blockBytes, message)) {
    case AudioDevice::OpenResult::Opened:
      break;
    case AudioDevice::OpenResult::NoDevice:
      cli::printError(program, std::string("no sound device: ") + message);
      return 1;
    default:
      cli::printError(program, message);
      return 1;
  }

  // --from counts from 1, the session from 0.
  session.selectPattern(from - 1, false);
  {
    std::lock_guard lock(session.engineLock());
    // Without --loop the sequencer plays the song through; with it, the start pattern repeats
    // until a signal.
    session.sequencer().setSequencerMode(!loop);
  }
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  // For latency measurements (see VORTEL_PLAY_STATS below): the monotonic clock when Play is
  // pressed and, with VORTEL_PLAY_EDIT_AFTER=SECONDS, when an edit takes the engine lock that many
  // seconds later, with the song frame where the first block rendered after it starts (the first
  // frame the edit can change).
  using Clock = std::chrono::steady_clock;
  const char* statsEnv = std::getenv("VORTEL_PLAY_STATS");
  const bool stats = statsEnv && *statsEnv == '1';
  const auto playAt = Clock::now();
  const char* editAfter = std::getenv("VORTEL_PLAY_EDIT_AFTER");
  bool editPending = editAfter != nullptr;
  // Without VORTEL_PLAY_EDIT_AFTER the due time is playAt, but editPending is false, so it is
  // never used; text atof cannot read gives 0, an edit at once.
  const auto editDue =
      playAt + std::chrono::duration_cast<Clock::duration>(
                   std::chrono::duration<double>(editAfter ? std::atof(editAfter) : 0.0));
  if (stats) std::fprintf(stderr, "play at %lld ns\n", (long long)playAt.time_since_epoch().count());
  if (const Status st = player.play(); !st.ok()) {
    cli::printError(program, st.message);
    return 1;
  }
  // In sequencer mode the song ends by itself; one that would not (a damaged file) is stopped
  // where no song can still be sounding.
  int64_t bound = -1;
  // The bound is only computed for a song played through; -1 turns the check below off.
  if (!loop) {
    std::lock_guard lock(session.engineLock());
    bound = SongFrameBound(session.sequencer());
  }

  const bool showStatus = !quiet && ::isatty(STDERR_FILENO);
  uint64_t lastFrames = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  int status = 0;
  while (!interrupted.load()) {
    // Polling every 1 ms while an edit is pending makes its timestamp sharper; otherwise 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(editPending ? 1 : 20));
    if (editPending && Clock::now() >= editDue) {
      editPending = false;
      const auto editAt = Clock::now();
      uint64_t nextFrame;
      {
        std::lock_guard lock(session.engineLock());
        // Read under the lock so no block completes in between. For example, 10 blocks of 2048
        // bytes (512 frames) give song frame 5120.
        nextFrame = player.blocksRendered() * uint64_t(output->blockBytes() / 4);
      }
      if (stats)
        std::fprintf(stderr, "edit at %lld ns, next block at song frame %llu\n",
                     (long long)editAt.time_since_epoch().count(), (unsigned long long)nextFrame);
    }
    SequencerEvent event;
    // Every pending sequencer event is drained; the events themselves are not used here.
    while (player.service(event)) {
    }
    if (std::string failure; output->streamFailed(failure)) {
      cli::printError(program, "the sound device failed: " + failure);
      status = 1;
      break;
    }
    const uint64_t frames = output->framesPlayed();
    const auto now = std::chrono::steady_clock::now();
    // Stall watchdog: if framesPlayed does not advance for more than 3 seconds, playback ends with
    // status 1.
    if (frames != lastFrames) {
      lastFrames = frames;
      lastProgress = now;
    } else if (now - lastProgress > std::chrono::seconds(3)) {
      cli::printError(program, "the sound device stopped taking sound");
      status = 1;
      break;
    }
    if (showStatus) {
      // Elapsed time at 44100 Hz: 2,690,100 frames are 61 s, shown as 01:01.
      const uint64_t seconds = frames / 44100;
      std::fprintf(stderr, "\rPattern %4d   %02llu:%02llu", session.sequencer().playPattern() + 1,
                   (unsigned long long)(seconds / 60), (unsigned long long)(seconds % 60));
      std::fflush(stderr);
    }
    if (bound >= 0 && frames > uint64_t(bound)) {
      cli::printError(program, SongBoundMessage(int64_t(frames)) + " Playback stopped.");
      status = 1;
      break;
    }
    // The song end alone is not enough: the loop also waits until the output reports everything
    // handed over.
    if (player.songEnded() && output->drained()) {
      // Everything was handed to the device: give it the time to play its own buffers.
      const long latency = output->latencyFrames();
      // For example, 8820 frames of latency give 200 ms, plus a 100 ms margin.
      std::this_thread::sleep_for(std::chrono::milliseconds(latency * 1000 / 44100 + 100));
      break;
    }
  }
  // Reached on a signal, a device failure, a stall, the bound being passed or the song's end.
  player.stop();
  if (showStatus) std::fputs("\n", stderr);
  if (stats) {
    // For measurements: what the device granted and whether anything went out late or silent.
    std::fprintf(stderr,
                 "stats: type %s, block %d frames, device buffer %d frames, latency %ld frames (%.0f ms), "
                 "blocks rendered %llu, missed %llu, device underflows %llu\n",
                 outputTypeName(type), output->blockBytes() / 4, output->deviceFrames(), output->latencyFrames(),
                 output->latencyFrames() * 1000.0 / 44100, (unsigned long long)player.blocksRendered(),
                 (unsigned long long)player.missedBlocks(), (unsigned long long)output->deviceUnderflows());
  }
  // The output is closed only after the player has stopped pulling from it.
  output->close();
  return status;
}
