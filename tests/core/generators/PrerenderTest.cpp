// Prerender: which blocks are rendered into which slots, the gauge, the two phases, and that the
// parallel pass gives exactly what rendering the patterns one by one into their slots gives.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "GeneratorTestKit.h"
#include "core/generators/Prerender.h"

namespace vortel {
namespace {

using namespace gentest;

class Prerender : public ::testing::Test {
 protected:
  std::unique_ptr<Project> p = std::make_unique<Project>();

  void drox(int slot, int block, const TDroxPattern& pattern) {
    putGeneratorSlot(*p, slot, skDroxPattern, block);
    (*p->drox)[size_t(block)] = pattern;
  }
  void swoon(int slot, int block, const TSwoonPattern& pattern) {
    putGeneratorSlot(*p, slot, skSwoonPattern, block);
    (*p->swoon)[size_t(block)] = pattern;
  }
  std::vector<int> gauge(unsigned threads = 0) {
    std::vector<int> values;
    std::mutex m;
    PrerenderPatterns(*p, [&](int v) {
      std::lock_guard lock(m);
      values.push_back(v);
    }, threads);
    return values;
  }
};

TEST_F(Prerender, RendersEveryBlockInUseIntoTheFirstSlotNamingIt) {
  putBusyPatches(*p);
  drox(10, 3, busyDrox(120, 0, 1));
  drox(11, 3, busyDrox(120, 0, 1));  // a second slot naming the same block is left alone
  drox(8, 1, busyDrox(100, 0, 2));
  swoon(9, 0, busySwoon(100, 0, 3));
  (*p->drox)[5] = busyDrox(120, 0, 4);  // in use, but no slot names it: skipped
  TDroxPattern freeBlock = busyDrox(120, 0, 5);
  freeBlock.InUse = 0;
  drox(12, 6, freeBlock);  // named, but not in use: skipped
  swoon(13, 2, busySwoon(120, 0, 6));
  p->slots[13].inUse = 0;  // the only slot naming SWooN block 2 is free: skipped

  const std::vector<PrerenderTarget> expected = {
      {skDroxPattern, 1, 8}, {skDroxPattern, 3, 10}, {skSwoonPattern, 0, 9}};
  EXPECT_EQ(PrerenderTargets(*p), expected);

  EXPECT_EQ(PrerenderPatterns(*p), 3);
  // One bar at each pattern's own tempo, 44100 Hz, marked rendered.
  const struct {
    int slot;
    int32_t length;
  } rendered[] = {{8, 32 * 3308}, {10, 88192}, {9, 16 * 6614}};
  for (const auto& r : rendered) {
    SCOPED_TRACE(r.slot);
    const TSampleSlot& s = p->slots[r.slot];
    EXPECT_EQ(s.length, r.length);
    EXPECT_EQ(s.data.size(), size_t(r.length));
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.rendered, 1);
  }
  for (int untouched : {11, 12, 13}) {
    EXPECT_TRUE(p->slots[untouched].data.empty()) << untouched;
    EXPECT_EQ(p->slots[untouched].rendered, 0) << untouched;
  }

  auto engine = std::make_unique<TDroxEngine>(p->slots);
  engine->setPattern((*p->drox)[3]);
  EXPECT_TRUE(engine->RenderDroxPattern() == p->slots[10].data);
}

TEST_F(Prerender, GaugeRisesToFull) {
  EXPECT_EQ(gauge(), std::vector<int>({100}));  // nothing to render: full at once

  putBusyPatches(*p);
  drox(4, 0, busyDrox(120, 0, 1));
  drox(5, 1, busyDrox(120, 0, 2));
  swoon(6, 0, busySwoon(120, 0, 3));
  EXPECT_EQ(gauge(1), std::vector<int>({0, 33, 67, 100}));
  EXPECT_EQ(gauge(3), std::vector<int>({0, 33, 67, 100}));
}

/// Slots 0..3 patches; DRoX blocks in slots 4.., SWooN blocks after them, with tracks and
/// channels that name other pattern slots: earlier ones, their own, and later ones.
void buildCrossReferences(Project& p, std::vector<int>& droxSlots, std::vector<int>& swoonSlots) {
  putBusyPatches(p);
  for (int i = 0; i < 7; ++i) {
    const int slot = 4 + i;
    putGeneratorSlot(p, slot, skDroxPattern, 6 - i);  // block order differs from slot order
    (*p.drox)[size_t(6 - i)] = busyDrox(90 + 13 * i, 7 * i, uint32_t(i));
    droxSlots.push_back(slot);
  }
  for (int i = 0; i < 5; ++i) {
    const int slot = 11 + i;
    putGeneratorSlot(p, slot, skSwoonPattern, i);
    (*p.swoon)[size_t(i)] = busySwoon(100 + 11 * i, 9 * i, uint32_t(10 + i));
    swoonSlots.push_back(slot);
  }
  p.slots[6].data = patchAudio(5000, 99);  // an old render the pattern itself may hear
  p.slots[6].length = 5000;
  p.slots[12].data = patchAudio(7000, 98);
  p.slots[12].length = 7000;
  TDroxPattern& d0 = (*p.drox)[0];     // slot 10, rendered 1st
  d0.Tracks[1].Sample = 12;            // a SWooN slot, rendered later: its old audio
  d0.Tracks[2].Sample = 6;             // a later DRoX block's slot: its old audio
  TDroxPattern& d4 = (*p.drox)[4];     // slot 6, rendered 5th
  d4.Tracks[0].Sample = 10;            // block 0's fresh render
  d4.Tracks[5].Sample = 6;             // its own slot: the old audio
  d4.Tracks[6].Sample = 7;             // block 3, rendered 4th: fresh
  TSwoonPattern& s2 = (*p.swoon)[2];   // slot 13
  s2.Channels[0].Sample = 6;           // block 4's fresh render
  s2.Channels[3].Sample = 11;          // SWooN block 0's fresh render
  (*p.swoon)[0].Channels[2].Sample = 12;  // a later SWooN slot: its old audio
}

/// The reference: each pattern rendered in order straight into its slot before the next starts.
void renderOneByOne(Project& p) {
  auto drox = std::make_unique<TDroxEngine>(p.slots);
  auto swoon = std::make_unique<TSwoonEngine>(p.slots);
  for (const PrerenderTarget& t : PrerenderTargets(p)) {
    TSampleSlot& slot = p.slots[t.slot];
    if (t.kind == skDroxPattern) {
      drox->setPattern((*p.drox)[size_t(t.block)]);
      drox->RenderDroxPattern(slot.data, slot.length);
    } else {
      swoon->setPattern((*p.swoon)[size_t(t.block)]);
      swoon->RenderSwoonPattern(slot.data, slot.length);
    }
    slot.rate = 44100;
    slot.rendered = 1;
  }
}

TEST_F(Prerender, ParallelPassEqualsRenderingOneByOne) {
  std::vector<int> droxSlots, swoonSlots;
  Project reference;
  buildCrossReferences(reference, droxSlots, swoonSlots);
  renderOneByOne(reference);

  for (unsigned threads : {1u, 2u, 3u, 8u, 0u}) {
    SCOPED_TRACE(threads);
    droxSlots.clear();
    swoonSlots.clear();
    p = std::make_unique<Project>();
    buildCrossReferences(*p, droxSlots, swoonSlots);
    EXPECT_EQ(PrerenderPatterns(*p, {}, threads), 12);
    for (int slot = 0; slot < 16; ++slot) {
      EXPECT_TRUE(p->slots[slot].data == reference.slots[slot].data) << slot;
      EXPECT_EQ(p->slots[slot].length, reference.slots[slot].length) << slot;
    }
  }
  // The references really were followed: hearing the old audio instead changes the render.
  Project stale;
  buildCrossReferences(stale, droxSlots, swoonSlots);
  auto engine = std::make_unique<TDroxEngine>(stale.slots);
  engine->setPattern((*stale.drox)[4]);
  EXPECT_FALSE(engine->RenderDroxPattern() == reference.slots[6].data);
}

TEST_F(Prerender, ComputeLeavesTheProjectAloneAndApplyHandsBackTheOldAudio) {
  putBusyPatches(*p);
  drox(4, 0, busyDrox(120, 0, 1));
  swoon(5, 0, busySwoon(120, 0, 2));
  p->slots[4].data = constantAudio(300, 5);
  p->slots[4].length = 300;
  p->slots[4].rate = 22050;

  PrerenderResult result = ComputePrerender(*p);
  ASSERT_EQ(result.renders.size(), 2u);
  EXPECT_EQ(p->slots[4].data, constantAudio(300, 5));
  EXPECT_EQ(p->slots[4].rate, 22050);
  EXPECT_TRUE(p->slots[5].data.empty());
  EXPECT_EQ(p->slots[4].rendered + p->slots[5].rendered, 0);

  const std::vector<int16_t> fresh = result.renders[0].audio;
  EXPECT_EQ(ApplyPrerender(*p, result), 2);
  EXPECT_EQ(p->slots[4].data, fresh);
  EXPECT_EQ(p->slots[4].rate, 44100);
  EXPECT_EQ(result.renders[0].audio, constantAudio(300, 5));
  EXPECT_TRUE(result.renders[1].audio.empty());
}

TEST_F(Prerender, ApplySkipsASlotThatNoLongerNamesItsBlock) {
  putBusyPatches(*p);
  drox(4, 0, busyDrox(120, 0, 1));
  swoon(5, 0, busySwoon(120, 0, 2));
  drox(6, 1, busyDrox(120, 0, 3));
  PrerenderResult result = ComputePrerender(*p, {}, 2);
  p->slots[4].generatorSlot = 9;  // the project changed between the phases
  p->slots[5].kind = skPatch;
  EXPECT_EQ(ApplyPrerender(*p, result), 1);
  EXPECT_TRUE(p->slots[4].data.empty());
  EXPECT_TRUE(p->slots[5].data.empty());
  EXPECT_EQ(p->slots[6].data.size(), 88192u);
}

}  // namespace
}  // namespace vortel
