// The built-in sound bank as the build made it: every sound present with its kind, audible,
// levelled, free of DC and clicks, pitched and timed as its name says; and the generator makes
// the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/bank/SoundBank.h"
#include "core/generators/GeneratorTiming.h"
#include "sound/Bank.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace vortel {
namespace {

const std::string kBank = std::string(VORTEL_DATA_DIR) + "/internal.dat";

// What the bank must hold: every sound by name, with its kind.
const std::map<std::string, uint8_t> kExpected = {
    {"Kick Deep", skPatch}, {"Kick Punchy", skPatch}, {"Kick Long Boom", skPatch}, {"Kick Tight", skPatch},
    {"Snare Tight", skPatch}, {"Snare Fat", skPatch}, {"Snare Bright", skPatch}, {"Clap", skPatch},
    {"Clap Big", skPatch}, {"Hi-Hat Closed", skPatch}, {"Hi-Hat Closed Short", skPatch},
    {"Hi-Hat Open", skPatch}, {"Ride", skPatch}, {"Crash", skPatch}, {"Tom Low", skPatch},
    {"Tom Mid", skPatch}, {"Tom High", skPatch}, {"Rimshot", skPatch}, {"Cowbell", skPatch},
    {"Shaker", skPatch}, {"Conga High", skPatch}, {"Conga Low", skPatch}, {"Claves", skPatch},
    {"Perc Blip", skPatch}, {"Perc Zap", skPatch},
    {"Bass Acid Saw", skPatch}, {"Bass Acid Square", skPatch}, {"Bass Sub", skPatch},
    {"Bass Pluck", skPatch}, {"Lead Short", skPatch}, {"Stab Synth", skPatch},
    {"Drums House 124", skLoop}, {"Drums Techno 130", skLoop}, {"Drums Breakbeat 130", skLoop},
    {"Drums Electro 120", skLoop}, {"Drums Hip-Hop 92", skLoop}, {"Percussion Loop 124", skLoop},
    {"Bass Loop Acid 130", skLoop}, {"Bass Loop House 124", skLoop}, {"Bass Loop Electro 120", skLoop},
    {"Chord Stabs 124", skLoop},
    {"Pad A Minor 9", skStream}, {"Riser", skStream}, {"Down Sweep", skStream}, {"Noise Sweep", skStream},
    {"Impact", skStream},
};

class Bank : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    project = new Project();
    status = LoadSoundBank(*project, kBank);
  }
  static void TearDownTestSuite() {
    delete project;
    project = nullptr;
  }
  static std::vector<const TSampleSlot*> used() {
    std::vector<const TSampleSlot*> out;
    for (const TSampleSlot& s : project->slots.slot)
      if (s.inUse) out.push_back(&s);
    return out;
  }
  static Project* project;
  static Status status;
};
Project* Bank::project = nullptr;
Status Bank::status;

double peakOf(const std::vector<int16_t>& d) {
  int m = 0;
  for (int16_t x : d) m = std::max(m, std::abs(int(x)));
  return double(m) / 32767.0;
}

double meanOf(const std::vector<int16_t>& d) {
  double sum = 0;
  for (int16_t x : d) sum += x;
  return sum / double(d.size()) / 32767.0;
}

/// Fundamental by normalised autocorrelation over a window after the attack, searching lags for
/// frequencies between `lowHz` and `highHz`.
double pitchOf(const std::vector<int16_t>& d, double lowHz, double highHz) {
  const size_t start = 2000, window = 8192;
  const int minLag = int(44100.0 / highHz), maxLag = int(44100.0 / lowHz);
  double best = -1.0;
  int bestLag = 0;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double num = 0, e1 = 0, e2 = 0;
    for (size_t i = start; i < start + window; ++i) {
      const double a = d[i], b = d[i + size_t(lag)];
      num += a * b;
      e1 += a * a;
      e2 += b * b;
    }
    const double r = num / std::sqrt(e1 * e2);
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  return 44100.0 / double(bestLag);
}

TEST_F(Bank, LoadsEveryBuiltInSoundWithItsKind) {
  ASSERT_TRUE(status.ok()) << status.message;
  EXPECT_FALSE(status.hasMessage()) << status.message;
  std::map<std::string, uint8_t> found;
  for (const TSampleSlot* s : used()) {
    EXPECT_TRUE(s->isInternal) << s->name;
    EXPECT_TRUE(found.emplace(s->name, s->kind).second) << "two sounds named " << s->name;
  }
  EXPECT_EQ(found, kExpected);
  // The used slots are the lowest ones, so songs can count on their numbers.
  EXPECT_EQ(LastInternalSlot(project->slots), int(kExpected.size()) - 1);
}

TEST_F(Bank, EverySoundIsAudibleLevelledAndFreeOfDc) {
  for (const TSampleSlot* s : used()) {
    SCOPED_TRACE(s->name);
    EXPECT_EQ(s->rate, 44100);
    ASSERT_GT(s->length, 2000);
    ASSERT_EQ(s->data.size(), size_t(s->length));
    // One peak level for the whole bank, near full scale.
    EXPECT_NEAR(peakOf(s->data), sound::kBankPeak, 0.001);
    EXPECT_LT(std::fabs(meanOf(s->data)), 0.004);
  }
}

TEST_F(Bank, OneShotsAndStreamsStartAndEndInSilence) {
  for (const TSampleSlot* s : used()) {
    if (s->kind == skLoop) continue;
    SCOPED_TRACE(s->name);
    EXPECT_EQ(s->data.front(), 0);
    EXPECT_EQ(s->data.back(), 0);
    // The fades are short: the attack is still there within the first 5 ms.
    const auto attack = std::vector<int16_t>(s->data.begin(), s->data.begin() + 220);
    if (s->kind == skPatch) {
      EXPECT_GT(peakOf(attack), 0.02);
    }
  }
}

TEST_F(Bank, LoopsLastOneMeasureAtTheirTempoAndJoinWithoutAStep) {
  for (const TSampleSlot* s : used()) {
    if (s->kind != skLoop) continue;
    SCOPED_TRACE(s->name);
    const int tempo = std::stoi(s->name.substr(s->name.rfind(' ') + 1));
    // A DRoX bar is 32 even 32nd notes, a SWooN bar 16 even sixteenths.
    const int32_t drox = 32 * evenRound(kFramesPerMinute / (4.0 * tempo) / 2.0);
    const int32_t swoon = 16 * evenRound(kFramesPerMinute / (4.0 * tempo));
    EXPECT_TRUE(s->length == drox || s->length == swoon) << s->length;
    // Played in a loop, the jump from the last frame to the first is no bigger than the
    // steepest step inside the loop.
    int steepest = 0;
    for (size_t i = 1; i < s->data.size(); ++i)
      steepest = std::max(steepest, std::abs(s->data[i] - s->data[i - 1]));
    EXPECT_LE(std::abs(s->data.front() - s->data.back()), steepest);
  }
}

TEST_F(Bank, PitchedPatchesPlayTheirRootAtNote36) {
  // Bass patches sound C two octaves below middle C, lead and stab one octave below.
  const struct {
    const char* name;
    double hz;
  } cases[] = {
      {"Bass Sub", 65.406}, {"Bass Acid Saw", 65.406}, {"Bass Acid Square", 65.406},
      {"Bass Pluck", 65.406}, {"Lead Short", 130.813}, {"Stab Synth", 130.813},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSampleSlot& s = project->slots[sound::SlotNamed(*project, c.name)];
    EXPECT_NEAR(pitchOf(s.data, c.hz / 1.6, c.hz * 1.6), c.hz, c.hz * 0.01);
  }
}

TEST_F(Bank, FileStaysSmall) {
  EXPECT_LT(std::filesystem::file_size(kBank), 12u * 1024 * 1024);
}

// ---- The generators, run again here.

TEST(Generators, MakeTheSameBytesOnEveryRun) {
  test::TempDir dir;
  for (int run = 0; run < 2; ++run) {
    const std::string bank = dir.file("bank" + std::to_string(run) + ".dat");
    const test::RunResult r = test::runProgram({MAKE_BANK_EXE, bank});
    ASSERT_EQ(r.status, 0) << r.err;
    // The bank is the one the build made, byte for byte.
    EXPECT_EQ(test::readFile(bank), test::readFile(kBank));
    const std::string songs = dir.file("songs" + std::to_string(run));
    const test::RunResult d = test::runProgram({MAKE_DEMO_EXE, bank, songs});
    ASSERT_EQ(d.status, 0) << d.err;
  }
  for (const auto& e : std::filesystem::directory_iterator(dir.file("songs0"))) {
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    EXPECT_EQ(test::readFile(e.path().string()), test::readFile(dir.file("songs1/" + name)));
    EXPECT_EQ(test::readFile(e.path().string()), test::readFile(std::string(VORTEL_DATA_DIR) + "/Songs/" + name));
  }
}

TEST(Generators, FailWithAMessageOnBadArguments) {
  test::TempDir dir;
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{MAKE_BANK_EXE}, 2},
      {{MAKE_BANK_EXE, "--bogus", dir.file("x.dat")}, 2},
      {{MAKE_BANK_EXE, dir.file("no-such-folder/x.dat")}, 1},
      {{MAKE_DEMO_EXE, dir.file("missing.dat"), dir.path()}, 1},
      {{MAKE_DEMO_EXE}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const test::RunResult r = test::runProgram(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace vortel
