// The plug-in host: description files and their defaults, the scan, the look-ups, the launch with
// an argument vector in a private folder, the files exchanged with a plug-in and the song export.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/plugins/IniFile.h"
#include "core/plugins/PluginFiles.h"
#include "core/plugins/PluginLaunch.h"
#include "core/wav/WavWriter.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::TempDir;

namespace {

// Tests the plug-in host: reading description files into TPlugin entries with their defaults,
// scanning a folder into a PluginTable, building each kind's argument vector, launching through
// RunPlugin, the private LaunchFolder, the edit and returned-document files, and ExportSong with
// and without a plug-in. Launches run the one test plug-in built with the tests. Tests that check
// its arguments point it at a log file through VORTEL_TEST_PLUGIN_LOG, set by PluginEnv for that
// test only. runsLogged reads the log back into one argument vector per run.
void writeText(const std::string& path, const std::string& text) {
  test::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/// An entry that runs the test plug-in.
TPlugin testPlugin(int kind) {
  TPlugin p;
  p.used = true;
  p.kind = kind;
  p.name = "Test";
  // Every entry made here runs the same test program, so only the kind changes between cases.
  p.executable = VORTEL_TEST_PLUGIN;
  return p;
}

/// The argument vectors of the test plug-in's runs, one per run.
std::vector<std::vector<std::string>> runsLogged(const std::string& log) {
  std::vector<std::vector<std::string>> runs;
  const auto bytes = test::readFile(log);
  std::vector<std::string> run;
  std::string arg;
  // Each argument ends with a zero byte, and a run ends with a newline that comes before any byte
  // of a new argument. So "1\0" "5\0" "\n" gives the run {"1", "5"}, and "\0" alone gives an empty
  // argument. A run with no closing newline is dropped.
  for (uint8_t b : bytes) {
    if (b == 0) {
      run.push_back(arg);
      arg.clear();
    } else if (b == '\n' && arg.empty()) {
      runs.push_back(run);
      run.clear();
    } else {
      arg += char(b);
    }
  }
  return runs;
}

/// Sets an environment variable of the test plug-in for one test.
class PluginEnv {
 public:
  // The destructor unsets the variable and does not restore an earlier value. name_ keeps the
  // caller's pointer, so the name must outlive the object, as the string literals used here do.
  PluginEnv(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
  ~PluginEnv() { ::unsetenv(name_); }

 private:
  const char* name_;
};

}  // namespace

TEST(PluginDescription, DefaultsAndCompletion) {
  TempDir dir;
  // Only the kind is given. The name comes from the file's stem, and the program is the stem plus
  // ".pi" in the folder.
  writeText(dir.file("echo.ini"), "[plugin]\nkind=5\n");
  const TPlugin echo = ReadPluginDescription(dir.file("echo.ini"), dir.path());
  EXPECT_TRUE(echo.used);
  EXPECT_EQ(echo.kind, 5);
  EXPECT_EQ(echo.name, "echo");
  EXPECT_EQ(echo.executable, dir.file("echo.pi"));
  EXPECT_EQ(echo.extension, ".wav");
  EXPECT_TRUE(echo.visible);
  EXPECT_EQ(echo.author, "Anonymous");
  EXPECT_EQ(echo.copyright, "not copyrighted");
  EXPECT_EQ(echo.description, "Currently unsupported plugin type");

  // Keys in any case, a dot added to the extension, relative programs taken from the plug-in
  // folder, any non-zero boolean true, an unreadable integer its default, the name cut to 64.
  writeText(dir.file("my.tool.ini"),
            "; comment\r\n[Plugin]\r\nKIND = x1\r\nextension=mp3\r\nexecutable=bin/conv\r\nvisible=0\r\n"
            "returnsource=-3\r\nreturnfile=7\r\nname=" + std::string(70, 'n') + "\r\n");
  const TPlugin tool = ReadPluginDescription(dir.file("my.tool.ini"), dir.path());
  // "x1" is not an integer, so the kind falls back to 0, and kind 0 brings the import plug-in's
  // description.
  EXPECT_EQ(tool.kind, 0);
  EXPECT_EQ(tool.description, "Sample-import plugin module");
  EXPECT_EQ(tool.extension, ".mp3");
  EXPECT_EQ(tool.executable, dir.path() + "/bin/conv");
  EXPECT_FALSE(tool.visible);
  // -3 is non-zero, so it counts as true.
  EXPECT_TRUE(tool.returnsource);
  EXPECT_EQ(tool.returnfile, 7);
  EXPECT_EQ(tool.name, std::string(64, 'n'));

  writeText(dir.file("abs.ini"), "[plugin]\nexecutable=/usr/bin/true\n");
  EXPECT_EQ(ReadPluginDescription(dir.file("abs.ini"), dir.path()).executable, "/usr/bin/true");
  // The name under [other] is not read. The default name stops at the first dot, so noname.x.ini
  // gives "noname".
  writeText(dir.file("noname.x.ini"), "[other]\nname=wrong\n");
  EXPECT_EQ(ReadPluginDescription(dir.file("noname.x.ini"), dir.path()).name, "noname");
}

TEST(PluginDescription, AnyBytesGiveAnEntry) {
  TempDir dir;
  std::vector<uint8_t> junk(200000);
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = uint8_t(i * 131 + 7);
  test::writeFile(dir.file("junk.ini"), junk);
  const TPlugin p = ReadPluginDescription(dir.file("junk.ini"), dir.path());
  EXPECT_EQ(p.name, "junk");
  // 2147483648 is one above the largest 32-bit int, so the default 9 comes back instead of a
  // wrapped value.
  EXPECT_EQ(IniFile::parse("[plugin]\nkind=2147483648\n").integer("plugin", "kind", 9), 9);
}

TEST(PluginTable, ScanOrderLookupsAndCounts) {
  TempDir dir;
  writeText(dir.file("b.ini"), "[plugin]\nname=Noise\nkind=0\n");
  writeText(dir.file("a.ini"), "[plugin]\nname=noise\nkind=0\n");
  writeText(dir.file("c.INI"), "[plugin]\nkind=2\n");
  writeText(dir.file("d.ini"), "[plugin]\nkind=3\n");
  writeText(dir.file("e.ini"), "[plugin]\nkind=5\n");
  writeText(dir.file("readme.txt"), "[plugin]\nkind=5\n");
  PluginTable t;
  // The trailing slash is dropped from the stored folder. c.INI counts while readme.txt does not,
  // and an empty message list means no warnings.
  EXPECT_TRUE(t.scan(dir.path() + "/").empty());
  EXPECT_EQ(t.pluginFolder(), dir.path());
  EXPECT_EQ(t.entry(0).name, "noise");  // name order: a.ini first
  EXPECT_EQ(t.entry(1).name, "Noise");
  // The name match ignores case, and of the two matches the later index, 1, is returned.
  EXPECT_EQ(t.findByName("NOISE"), 1);  // the last match
  EXPECT_EQ(t.findByName("none"), -1);
  EXPECT_EQ(t.count(0), 2);
  EXPECT_EQ(t.count(2), 1);
  EXPECT_EQ(t.count(3), 1);
  EXPECT_EQ(t.count(5), 1);
  EXPECT_EQ(t.indices(0), (std::vector<int>{0, 1}));
  // Slots past the filled ones and indices outside 0..kMaxPlugins-1 give an unused entry.
  EXPECT_FALSE(t.entry(5).used);
  EXPECT_FALSE(t.entry(-1).used);
  EXPECT_FALSE(t.entry(kMaxPlugins).used);

  // A scan replaces the table; an unset or missing folder leaves it empty.
  for (const std::string& folder : {std::string(), dir.file("missing")}) {
    EXPECT_TRUE(t.scan(folder).empty());
    EXPECT_EQ(t.count(0) + t.count(2) + t.count(3) + t.count(5), 0) << folder;
  }
}

TEST(PluginTable, MoreThan128Files) {
  TempDir dir;
  // Names 1000 to 1128 sort the same as numbers, so the kept 128 end with 1127 and the 129th is
  // dropped with one message.
  for (int i = 0; i < 129; ++i) writeText(dir.file(std::to_string(1000 + i) + ".ini"), "[plugin]\n");
  PluginTable t;
  const auto messages = t.scan(dir.path());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, "You have too many plugins in your plugin folder !");
  EXPECT_EQ(t.count(0), 128);
  EXPECT_EQ(t.entry(127).name, "1127");
}

TEST(PluginLaunch, ArgumentsByKind) {
  struct Case {
    int kind;
    std::string file1, file2;
    std::vector<std::string> want;
  } cases[] = {
      {0, "", "", {"1", "5", "/t/vlx_tmp.tmp", "/t/vlx_src.tmp"}},
      {0, "/x/nodot", "/x/doc.d", {"1", "5", "/t/vlx_tmp.tmp", "/x/doc.d"}},
      {1, "/s/song.flac", "ignored", {"1", "5", "/s/song.flac"}},
      {5, "/e/vt_edit.tmp", "", {"1", "5", "/e/vt_edit.tmp", ""}},
      {2, "a.b", "c.d", {}},
      {3, "a.b", "c.d", {}},
      {4, "a.b", "c.d", {}},
  };
  // Import (0) gets vlx_tmp.tmp in the given folder as its first file in both cases, and a second
  // name is kept only when one is given. Song export (1) gets only its first file. Edit (5) passes
  // an empty second name as an empty argument. Kinds 2 to 4 get no arguments.
  for (const Case& c : cases)
    EXPECT_EQ(PluginArguments(testPlugin(c.kind), 1, 5, c.file1, c.file2, "/t"), c.want) << c.kind;
}

TEST(PluginLaunch, HostileNamesArriveAsOneArgumentEach) {
  TempDir dir;
  const std::string log = dir.file("args");
  PluginEnv env("VORTEL_TEST_PLUGIN_LOG", log);
  // These names hold shell syntax: a semicolon, quotes, $(...) and backticks. If the launch went
  // through a shell, the touch commands would create the pwned files checked at the end.
  const std::string f1 = dir.file("my song; touch " + dir.file("pwned1") + " \"quoted\" 'x'.wav");
  const std::string f2 = dir.file("$(touch " + dir.file("pwned2") + ")`touch " + dir.file("pwned3") + "`.doc") +
                         std::string(300, 'L');
  std::string a = f1, b = f2;
  // For the edit kind, RunPlugin leaves the caller's names as they were.
  ASSERT_TRUE(RunPlugin(testPlugin(kEditPlugin), 200, 7, a, b, dir.path()));
  EXPECT_EQ(a, f1);
  EXPECT_EQ(b, f2);
  const auto runs = runsLogged(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"200", "7", f1, f2}));
  for (const char* name : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
}

TEST(PluginLaunch, ImportGetsTheTemporaryNamesBackAndOtherKindsNeverRun) {
  TempDir dir;
  const std::string log = dir.file("args");
  PluginEnv env("VORTEL_TEST_PLUGIN_LOG", log);
  std::string a, b;
  // For import, the temporary names the plug-in was given are written back into a and b.
  ASSERT_TRUE(RunPlugin(testPlugin(kImportPlugin), 1, 5, a, b, dir.path(), [] {}));
  EXPECT_EQ(a, dir.file("vlx_tmp.tmp"));
  EXPECT_EQ(b, dir.file("vlx_src.tmp"));
  // Kinds 2 and 3 return false without launching and leave the names as they were, so the log
  // holds only the import run.
  for (int kind : {2, 3}) {
    std::string x = "a.b", y = "c.d";
    EXPECT_FALSE(RunPlugin(testPlugin(kind), 1, 5, x, y, dir.path()));
    EXPECT_EQ(x, "a.b");
  }
  EXPECT_EQ(runsLogged(log).size(), 1u);
}

TEST(PluginLaunch, AProgramThatCannotStart) {
  TempDir dir;
  // It is a script without the execute bit. garbage has the bit but is no program, and the folder
  // itself is a directory. Each fails, and no name is written back.
  writeText(dir.file("notexec"), "#!/bin/sh\nexit 0\n");
  writeText(dir.file("garbage"), "not a program");
  ::chmod(dir.file("garbage").c_str(), 0755);
  for (const std::string& exe : {dir.file("missing"), dir.file("notexec"), dir.file("garbage"), dir.path()}) {
    TPlugin p = testPlugin(kImportPlugin);
    p.executable = exe;
    std::string a, b;
    EXPECT_FALSE(RunPlugin(p, 1, 5, a, b, dir.path())) << exe;
    EXPECT_EQ(a, "");
  }
}

TEST(LaunchFolder, PrivatePerLaunchAndRemovedAfterwards) {
  TempDir dir;
  std::string first;
  {
    // Two launches from the same parent, one with a trailing slash, must get different folders
    // directly under it.
    LaunchFolder one(dir.path()), two(dir.path() + "/");
    ASSERT_TRUE(one.ok() && two.ok());
    EXPECT_NE(one.path(), two.path());
    EXPECT_EQ(std::filesystem::path(one.path()).parent_path(), std::filesystem::path(dir.path()));
    writeText(one.file("vt_edit.tmp"), "x");
    first = one.path();
  }
  // The folder is removed when the object goes, even with a file still inside.
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(LaunchFolder(dir.file("missing")).ok());
  EXPECT_FALSE(LaunchFolder("").ok());
}

TEST(PluginFiles, EditFilesAndTheirFailures) {
  TempDir dir;
  TSampleSlot s;
  s.inUse = 1;
  s.length = 3;
  s.data = {1, -2, 300};
  s.sourceData = {9, 8, 7, 6};
  ASSERT_TRUE(WriteEditFiles(s, dir.file("e"), dir.file("s")).ok());
  // Samples are written as little-endian 16-bit: 1 gives 01 00, -2 gives FE FF, 300 gives 2C 01.
  // The source bytes are written as they are.
  EXPECT_EQ(test::readFile(dir.file("e")), (std::vector<uint8_t>{1, 0, 0xFE, 0xFF, 0x2C, 0x01}));
  EXPECT_EQ(test::readFile(dir.file("s")), s.sourceData);

  // A missing directory is reported as not found or full.
  const Status missing = WriteEditFiles(s, dir.file("no/e"), dir.file("no/s"));
  EXPECT_EQ(missing.message, "Error: temporary directory could not be found or is full");
  if (std::filesystem::exists("/dev/full")) {
    // /dev/full opens but every write fails with no space, which gives the "full" message.
    EXPECT_EQ(WriteEditFiles(s, "/dev/full", dir.file("s2")).message, "Error: temporary directory is full");
  }
  // Nothing to write: no files.
  TSampleSlot empty;
  // A slot with no data succeeds and creates neither file.
  ASSERT_TRUE(WriteEditFiles(empty, dir.file("e2"), dir.file("s3")).ok());
  EXPECT_FALSE(std::filesystem::exists(dir.file("e2")) || std::filesystem::exists(dir.file("s3")));
}

TEST(PluginFiles, ReturnedDocuments) {
  TempDir dir;
  // A missing file is not present, while an empty file is present, holds no bytes and is ok.
  EXPECT_FALSE(ReadReturnedDocument(dir.file("none")).present);
  writeText(dir.file("empty"), "");
  const ReturnedDocument empty = ReadReturnedDocument(dir.file("empty"));
  EXPECT_TRUE(empty.present && empty.bytes.empty() && empty.status.ok());
  writeText(dir.file("doc"), "state");
  EXPECT_EQ(ReadReturnedDocument(dir.file("doc")).bytes, (std::vector<uint8_t>{'s', 't', 'a', 't', 'e'}));
  // Too large for the song file's 32-bit size: refused before anything is allocated (a sparse
  // file costs no disk).
  ASSERT_EQ(::truncate(dir.file("doc").c_str(), off_t(kMaxDocumentBytes) + 1), 0);
  const ReturnedDocument big = ReadReturnedDocument(dir.file("doc"));
  EXPECT_TRUE(big.present && big.bytes.empty());
  EXPECT_EQ(big.status.message, kDocumentTooLargeMessage);
}

namespace {

std::unique_ptr<Project> shortSong() {
  auto p = std::make_unique<Project>();
  p->newSong();
  std::vector<int16_t> tone(20000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((int(i) * 53) % 16000 - 8000);
  test::putSample(*p, 0, skLoop, tone, "tone");
  // The looped tone plays in pattern 0 on channel 0 and in pattern 1 on channel 1.
  p->song.patterns[0]->channels[0].sampleIndex = 0;
  p->song.patterns[1]->channels[1].sampleIndex = 0;
  return p;
}

}  // namespace

TEST(SongExport, WithoutAPluginAWavAndWithOneRawFramesForIt) {
  TempDir dir;
  auto p = shortSong();
  Sequencer seq(*p);
  ASSERT_TRUE(ExportSong(seq, dir.file("plain.wav"), BlockBytes(3), nullptr, 1, 5).ok());
  const auto wav = test::readFile(dir.file("plain.wav"));
  ASSERT_GT(wav.size(), kWavHeaderSize);

  // The test plug-in leaves the file alone, so it shows what the plug-in found.
  const std::string log = dir.file("args");
  PluginEnv logEnv("VORTEL_TEST_PLUGIN_LOG", log);
  TPlugin exporter = testPlugin(kExportPlugin);
  ASSERT_TRUE(ExportSong(seq, dir.file("song.x"), BlockBytes(3), &exporter, 1, 5).ok());
  // The test plug-in leaves the file alone, so it still holds what the host wrote: the WAV's
  // frames without the header.
  EXPECT_EQ(test::readFile(dir.file("song.x")), std::vector<uint8_t>(wav.begin() + kWavHeaderSize, wav.end()));
  // An export plug-in is given only the two numbers and the destination path.
  EXPECT_EQ(runsLogged(log), (std::vector<std::vector<std::string>>{{"1", "5", dir.file("song.x")}}));

  // A plug-in that cannot start: the user's file is a WAV file after all, and the message says so.
  exporter.executable = dir.file("missing");
  // With a missing program the destination ends up as the same full WAV file as plain.wav, and the
  // status reports the failure.
  const Status st = ExportSong(seq, dir.file("song2.x"), BlockBytes(3), &exporter, 1, 5);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message.find("could not be started"), std::string::npos);
  EXPECT_NE(st.message.find("WAV"), std::string::npos);
  EXPECT_EQ(test::readFile(dir.file("song2.x")), wav);
}

}  // namespace vortel
