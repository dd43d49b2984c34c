// The generator editors' sound paths against a test device: the preview started through the
// player, edits made under the engine lock while it runs, and the prerender refreshing pattern
// audio while the song plays (these run under ThreadSanitizer in CI).
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioOutput.h"
#include "audio/GeneratorPreview.h"
#include "audio/Player.h"
#include "core/generators/Prerender.h"
#include "FakeDevice.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::FakeDevice;

namespace {

std::vector<int16_t> hit(int frames) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t(12000.0 * std::sin(i * 0.05) * (1.0 - double(i) / frames));
  return v;
}

/// A patch in slot 0, a DRoX pattern in slot 1 (block 0) at 240 BPM that pattern 0 plays.
struct Rig {
  Session session;
  FakeDevice* device = new FakeDevice(0);
  AudioOutput output{OutputType::Pulse, std::unique_ptr<AudioDevice>(device)};
  Player player{session};

  Rig() {
    Project& p = session.project();
    test::putSample(p, 0, skPatch, hit(3000), "kick");
    test::putSample(p, 1, skDroxPattern, {}, "DRoX 2");
    p.slots[1].generatorSlot = 0;
    TDroxPattern& d = (*p.drox)[0];
    DroxDefaultPattern(d);
    d.InUse = 1;
    d.Tempo = 240;
    d.Tracks[0].Sample = 0;
    for (int s = 0; s < 32; s += 4) d.Tracks[0].Steps[s] = 100;
    p.song.patterns[0]->channels[0].sampleIndex = 1;
    PrerenderPatterns(p);
    player.setOutput(&output);
    std::string message;
    EXPECT_EQ(player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  }
  int blockFrames() const { return BlockBytes(1) / 4; }
};

}  // namespace

TEST(GeneratorPreview, StartsAfterOneSilentBlockWhateverPlayedBefore) {
  Rig rig;
  // The song leaves sound in the block buffer.
  ASSERT_TRUE(rig.player.play().ok());
  rig.device->waitPulls(4);
  rig.player.stop();
  const size_t before = rig.device->captured().size();

  const TDroxPattern& pattern = (*rig.session.project().drox)[0];
  TDroxEngine engine(rig.session.project().slots), reference(rig.session.project().slots);
  engine.setPattern(pattern);
  reference.setPattern(pattern);
  reference.DroxStartPreview();
  {
    std::lock_guard lock(rig.session.engineLock());
    engine.DroxStartPreview();
  }
  DroxPreview preview(engine);
  ASSERT_TRUE(rig.player.startPreview(&preview).ok());
  rig.device->waitPulls(rig.device->pulls() + 4);
  rig.player.stopPreview();

  const auto all = rig.device->captured();
  const std::vector<int16_t> got(all.begin() + long(before), all.end());
  const int block = rig.blockFrames();
  ASSERT_GE(got.size(), size_t(3 * block * 2));
  for (int i = 0; i < block * 2; ++i) ASSERT_EQ(got[size_t(i)], 0) << i;
  std::vector<int16_t> expected(size_t(block) * 2);
  for (int b = 1; b < 3; ++b) {
    reference.DroxPreviewFill(expected.data(), block);
    for (int i = 0; i < block * 2; ++i) ASSERT_EQ(got[size_t(b * block * 2 + i)], expected[size_t(i)]) << b << " " << i;
  }
  // After the preview the song plays again.
  ASSERT_TRUE(rig.player.play().ok());
  rig.player.stop();
}

TEST(GeneratorPreview, EditsUnderTheLockWhileItRuns) {
  Rig rig;
  TDroxPattern working = (*rig.session.project().drox)[0];
  TDroxEngine engine(rig.session.project().slots);
  engine.setPattern(working);
  DroxPreview preview(engine);
  {
    std::lock_guard lock(rig.session.engineLock());
    engine.DroxStartPreview();
  }
  ASSERT_TRUE(rig.player.startPreview(&preview).ok());
  for (int i = 0; i < 200; ++i) {
    std::lock_guard lock(rig.session.engineLock());
    working.Tracks[i % 8].Steps[i % 32] = i % 3 ? -1 : 70;
    working.Tracks[1].Sample = i % 2 ? 0 : -1;
    working.Tempo = 60 + i;
    working.DelaySteps = i % 6;
    engine.DroxComputeStepLengths();
    engine.DroxApplyTrackVolume(i % 8);
    if (i % 50 == 0) engine.DroxStopVoicesOf(0);
  }
  rig.device->waitPulls(rig.device->pulls() + 3);
  rig.player.stopPreview();
  EXPECT_EQ(rig.player.missedBlocks(), 0u);
}

TEST(GeneratorRefresh, RendersPatternsAgainWhileTheSongPlays) {
  Rig rig;
  Project& p = rig.session.project();
  const std::vector<int16_t> first = p.slots[1].data;
  ASSERT_TRUE(rig.player.play().ok());
  for (int round = 0; round < 3; ++round) {
    // What "Refresh DRoX / SWooN" does: render from the project as it is, then swap in under
    // the lock. A tempo change makes the new audio differ from the old.
    {
      std::lock_guard lock(rig.session.engineLock());
      (*p.drox)[0].Tempo = 120 + 40 * round;
    }
    EXPECT_EQ(rig.session.applyPrerender(ComputePrerender(p)), 1);
    rig.device->waitPulls(rig.device->pulls() + 2);
  }
  rig.player.stop();
  EXPECT_EQ(p.slots[1].length, 32 * 1654);  // one bar at 200 BPM
  EXPECT_EQ(int(p.slots[1].rendered), 1);
  EXPECT_NE(p.slots[1].data, first);
}

}  // namespace vortel
