// Rendering never allocates: every operator new of the test program is counted while the
// renderer runs through a long song to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "EngineSongs.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that and warns about a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
