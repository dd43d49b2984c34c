// The desktop program's rules that need no window: folders from the settings, the output choice,
// the tempo box, the preset files and the first start of the program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "support/TestFiles.h"
#include "ui/model/ProgramFolder.h"
#include "ui/model/Settings.h"
#include "ui/model/TempoRule.h"
#include "ui/presets/PresetFiles.h"

namespace vortel::ui {
namespace {

using test::TempDir;

TEST(PathRules, FoldersFromTheSettings) {
  const std::string home = "/p/";
  struct Case {
    const char* name;
    Settings stored;
    std::set<std::string> existing;
    Settings expected;
    bool tempMissing;
  };
  auto paths = [](std::string song, std::string sample, std::string temp, std::string package, std::string logo) {
    Settings s;
    s.songPath = song;
    s.samplePath = sample;
    s.tempPath = temp;
    s.packagePath = package;
    s.logoPath = logo;
    return s;
  };
  const Case cases[] = {
      // A first run: nothing stored; the default folders exist.
      {"defaults", paths("", "", "", "", ""), {"/p/Songs", "/p/Loops", "/p/"},
       paths("/p/Songs", "/p/Loops", "/p/", "/p/Packs", "/p/Logos"), false},
      // Missing song and sample folders fall back to the program folder; package and logo
      // folders are taken as they are.
      {"missing folders", paths("/gone/songs", "/gone/loops", "/t", "/gone/packs", "/gone/logos"), {"/t"},
       paths("/p/", "/p/", "/t", "/gone/packs", "/gone/logos"), false},
      // Only a missing temp folder raises the flag.
      {"temp folder deleted", paths("/s", "/l", "/deleted", "", ""), {"/s", "/l"},
       paths("/s", "/l", "/p/", "/p/Packs", "/p/Logos"), true},
  };
  for (const Case& c : cases) {
    Settings s = c.stored;
    const bool missing = ApplyPathRules(s, home, [&](const std::string& f) { return c.existing.count(f) > 0; });
    EXPECT_EQ(missing, c.tempMissing) << c.name;
    EXPECT_EQ(s.songPath, c.expected.songPath) << c.name;
    EXPECT_EQ(s.samplePath, c.expected.samplePath) << c.name;
    EXPECT_EQ(s.tempPath, c.expected.tempPath) << c.name;
    EXPECT_EQ(s.packagePath, c.expected.packagePath) << c.name;
    EXPECT_EQ(s.logoPath, c.expected.logoPath) << c.name;
  }
}

TEST(OutputChoice, DeviceTypeAndDeviceIndex) {
  struct Case {
    int deviceType, outputDevice;
    OutputType type;
    int storedDevice;  ///< after reading
    int position;      ///< in the output's device list
    int writtenType;
  } cases[] = {
      {1, -1, OutputType::Alsa, -1, 0, 1},   // the default: ALSA's default output
      {1, 2, OutputType::Alsa, 2, 3, 1},     // ALSA lists the default output first
      {0, -1, OutputType::Pulse, 0, 0, 0},   // no default mapper on the double-buffer output
      {0, 1, OutputType::Pulse, 1, 1, 0},
      {2, -1, OutputType::Jack, 0, 0, 2},
      {7, -1, OutputType::Alsa, -1, 0, 1},   // any other number is the block-queue output
  };
  for (const Case& c : cases) {
    Settings s;
    s.deviceType = c.deviceType;
    s.outputDevice = c.outputDevice;
    NormaliseOutputDevice(s);
    const OutputType type = OutputTypeOf(s.deviceType);
    EXPECT_EQ(type, c.type) << c.deviceType;
    EXPECT_EQ(s.outputDevice, c.storedDevice) << c.deviceType;
    EXPECT_EQ(DeviceListPosition(type, s.outputDevice), c.position) << c.deviceType;
    EXPECT_EQ(DeviceTypeOf(type), c.writtenType) << c.deviceType;
  }
  EXPECT_EQ(OutputBlockBytes(3), 32768);
  EXPECT_EQ(OutputBlockBytes(9), 36864);  // held to the largest block the buffer takes
  EXPECT_EQ(OutputBlockBytes(0), 24576);
}

// Every type's device list starts with the default output; the stored index and the list
// position agree both ways, and an index past either end of a list falls back on the default.
TEST(OutputChoice, DeviceIndexFitsTheList) {
  struct Case {
    OutputType type;
    int stored, entries, fitted, position;
  } cases[] = {
      {OutputType::Alsa, 5, 3, -1, 0},    // two devices after the default: index 5 is gone
      {OutputType::Alsa, 1, 3, 1, 2},     // the last device
      {OutputType::Alsa, 2, 3, -1, 0},    // one past the end
      {OutputType::Alsa, -7, 3, -1, 0},   // a hand-edited number below the list
      {OutputType::Pulse, 0, 3, 0, 0},    // the default output
      {OutputType::Pulse, 2, 3, 2, 2},    // the last device
      {OutputType::Pulse, 3, 3, 0, 0},    // one past the end
      {OutputType::Pulse, -7, 3, 0, 0},
      {OutputType::Jack, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const int fitted = FitOutputDevice(c.type, c.stored, c.entries);
    EXPECT_EQ(fitted, c.fitted) << int(c.type) << " " << c.stored;
    EXPECT_EQ(DeviceListPosition(c.type, fitted), c.position) << int(c.type) << " " << c.stored;
    EXPECT_EQ(OutputDeviceAt(c.type, c.position), fitted) << int(c.type) << " " << c.stored;
  }
  EXPECT_EQ(DefaultOutputDevice(OutputType::Alsa), -1);
  EXPECT_EQ(DefaultOutputDevice(OutputType::Pulse), 0);
}

// The live choices are stored as their block length in frames, which no buffer setting an older
// file holds can be; everything else keeps the old meaning (held to 1..4).
TEST(OutputChoice, BufferSizesAndComboItems) {
  struct Case {
    int stored, normalised, blockBytes, item, render;
  } cases[] = {
      {256, 256, 1024, 0, 1},  {512, 512, 2048, 1, 1}, {1024, 1024, 4096, 2, 1}, {1, 1, 24576, 3, 1},
      {2, 2, 28672, 4, 2},     {3, 3, 32768, 5, 3},    {4, 4, 36864, 6, 4},      {0, 1, 24576, 3, 1},
      {-1, 1, 24576, 3, 1},    {9, 4, 36864, 6, 4},    {300, 4, 36864, 6, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseBufferSize(c.stored), c.normalised) << c.stored;
    EXPECT_EQ(OutputBlockBytes(c.stored), c.blockBytes) << c.stored;
    EXPECT_EQ(BufferComboItem(c.stored), c.item) << c.stored;
    EXPECT_EQ(BufferSizeOfItem(c.item), c.normalised) << c.stored;
    EXPECT_EQ(RenderBufferSetting(c.stored), c.render) << c.stored;
  }
}

TEST(TempoBox, ChangeRule) {
  using A = TempoBoxAction;
  struct Case {
    const char* text;
    A expected;
  } cases[] = {
      {"", {A::Ignore, "", 0}},
      {" ", {A::Ignore, "", 0}},
      {"1", {A::Ignore, "", 0}},  // still being typed
      {"12", {A::Ignore, "", 0}},
      {"29", {A::Ignore, "", 0}},
      {"30", {A::SetTempo, "", 30}},
      {"125", {A::SetTempo, "", 125}},
      {"303", {A::SetTempo, "", 303}},
      {"304", {A::SetText, "303", 0}},
      {"400", {A::SetText, "303", 0}},
      {"9999", {A::SetText, "303", 0}},
      {"-5", {A::SetText, "140", 0}},  // the song tempo
      {"-", {A::SetText, "", 0}},
      {"12a", {A::SetText, "", 0}},
      {"1 2", {A::SetText, "", 0}},
      {"abc", {A::SetText, "", 0}},
      {"0", {A::Ignore, "", 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(TempoBoxChange(c.text, 140), c.expected) << '"' << c.text << '"';
}

// ---- Preset files, for each of the four block types.

template <class Block>
class PresetFile : public testing::Test {};
using PresetBlocks = testing::Types<TDistortionCurve, TGateMask, TVariatorSettings, TScratchSettings>;
TYPED_TEST_SUITE(PresetFile, PresetBlocks);

template <class Block>
Block named(const std::string& name) {
  Block b{};
  b.name.assign(name);
  return b;
}

TYPED_TEST(PresetFile, MissingFileIsReportedAndCreatedEmpty) {
  using Traits = PresetFileTraits<TypeParam>;
  TempDir dir;
  PresetList<TypeParam> list;
  list[3] = named<TypeParam>("old");
  const Status st = LoadPresets(dir.path() + "/", list);
  EXPECT_EQ(st.kind, Status::Kind::Notice);
  EXPECT_EQ(st.message, std::string("Unable to find your ") + Traits::kWord +
                            " presets...\r\nA new (empty) file has been created instead.");
  EXPECT_TRUE(std::filesystem::exists(dir.file(Traits::kFile)));
  EXPECT_EQ(std::filesystem::file_size(dir.file(Traits::kFile)), 0u);
  EXPECT_FALSE(list[3].has_value());
}

TYPED_TEST(PresetFile, SavedListClosesUpAndReadsBack) {
  TempDir dir;
  const std::string folder = dir.path() + "/";
  PresetList<TypeParam> list;
  list[0] = named<TypeParam>("first");
  list[2] = named<TypeParam>("third");
  ASSERT_TRUE(SavePresets(folder, list).ok());
  EXPECT_EQ(std::filesystem::file_size(dir.file(PresetFileTraits<TypeParam>::kFile)), 2 * sizeof(TypeParam));
  PresetList<TypeParam> back;
  ASSERT_TRUE(LoadPresets(folder, back).ok());
  ASSERT_TRUE(back[0] && back[1]);
  EXPECT_EQ(back[0]->name.str(), "first");
  EXPECT_EQ(back[1]->name.str(), "third");
  EXPECT_FALSE(back[2]);
  EXPECT_EQ(std::memcmp(&*back[1], &*list[2], sizeof(TypeParam)), 0);  // byte for byte
}

TYPED_TEST(PresetFile, ReadsAtMost64WholeRecords) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 70; ++i) {
    const TypeParam b = named<TypeParam>(std::string(1, 'p').append(std::to_string(i)));
    const auto* raw = reinterpret_cast<const uint8_t*>(&b);
    bytes.insert(bytes.end(), raw, raw + sizeof b);
  }
  test::writeFile(dir.file(PresetFileTraits<TypeParam>::kFile), bytes);
  PresetList<TypeParam> list;
  ASSERT_TRUE(LoadPresets(dir.path() + "/", list).ok());
  EXPECT_EQ(list[63]->name.str(), "p63");

  // A trailing part of a record is not a preset.
  bytes.resize(2 * sizeof(TypeParam) + 5);
  test::writeFile(dir.file(PresetFileTraits<TypeParam>::kFile), bytes);
  ASSERT_TRUE(LoadPresets(dir.path() + "/", list).ok());
  EXPECT_TRUE(list[1]);
  EXPECT_FALSE(list[2]);
}

TYPED_TEST(PresetFile, UnwritableFolderGivesTheCreateMessage) {
  PresetList<TypeParam> list;
  const Status st = SavePresets("/nonexistent-folder/", list);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.message, std::string("Unable to create ") + PresetFileTraits<TypeParam>::kWord +
                            " presets. Are you writing to a CD-Rom ?");
}

// ---- First start of the program folder.

TEST(ProgramFolder, FirstStartSeedsFromTheShippedData) {
  TempDir dir;
  const std::string data = dir.file("data"), home = dir.file("home") + "/";
  std::filesystem::create_directories(data + "/Songs");
  test::writeFile(data + "/internal.dat", {'V', 'T'});
  test::writeFile(data + "/Songs/demo.vt", {1, 2, 3});
  test::writeFile(data + "/Carve.dat", std::vector<uint8_t>(194, 7));

  EXPECT_TRUE(SeedProgramFolder(home, data));
  for (const char* sub : {"Songs", "Loops", "Packs", "Logos"}) EXPECT_TRUE(std::filesystem::is_directory(home + sub));
  EXPECT_EQ(test::readFile(home + "internal.dat"), (std::vector<uint8_t>{'V', 'T'}));
  EXPECT_EQ(test::readFile(home + "Songs/demo.vt"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::filesystem::file_size(home + "Carve.dat"), 194u);  // shipped presets are copied
  EXPECT_EQ(std::filesystem::file_size(home + "Scratch.dat"), 0u);  // the others start empty

  // A folder that exists is the user's: nothing is copied over it again.
  std::filesystem::remove(home + "internal.dat");
  EXPECT_FALSE(SeedProgramFolder(home, data));
  EXPECT_FALSE(std::filesystem::exists(home + "internal.dat"));
}

TEST(Settings, FolderOfAChosenFile) {
  EXPECT_EQ(FolderOf("/home/me/Songs/a.vt"), "/home/me/Songs/");
  EXPECT_EQ(FolderOf("a.vt"), "./");
}

}  // namespace
}  // namespace vortel::ui
