// Rendering never allocates: every operator new of the test program is counted while the
// renderer runs through a long song to its end.
#include <gtest/gtest.h>

#include <memory>

#include "support/CountingAllocator.h"

#include "EngineSongs.h"

using vortel::test::gAllocations;
using vortel::test::gCounting;

namespace vortel {
namespace {

struct CountingObserver : SequencerObserver {
  int events = 0;
  void onSequencerEvent(const SequencerEvent&) noexcept override { ++events; }
};

}  // namespace

TEST(NoAllocation, LongSongRendersWithoutAllocating) {
  Project p;
  enginetest::buildStressSong(p, 40);
  auto s = std::make_unique<Sequencer>(p);
  CountingObserver observer;
  s->setObserver(&observer);
  s->setSequencerMode(true);
  s->updateTiming();
  s->clearDelays();
  s->startPlayback(0);
  std::vector<int16_t> block(2 * 8192);

  gCounting = true;
  long frames = 0;
  while (!s->stopFlag() && frames < 60L * 100000) {
    s->renderBlock(block.data(), 8192);
    frames += 8192;
  }
  for (int i = 0; i < 1000; ++i) s->renderFrame();
  gCounting = false;

  EXPECT_TRUE(s->stopFlag());
  EXPECT_GT(frames, 40L * 88000);
  EXPECT_GE(observer.events, 42);  // 40 patterns, the tail pattern(s), then the end
  EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace vortel
