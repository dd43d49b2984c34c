// The preview runs on the audio thread: filling blocks from either engine never allocates.
// Every operator new of this test program is counted while the engines play.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "GeneratorTestKit.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

// The replacements pair malloc with free on purpose; the compiler cannot see that they belong
// together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace vortel {
namespace {

using namespace gentest;

TEST(PreviewNoAllocation, BothEnginesFillBlocksWithoutAllocating) {
  auto p = std::make_unique<Project>();
  putBusyPatches(*p);
  const TDroxPattern d = busyDrox(120, 30, 3);
  const TSwoonPattern w = busySwoon(120, 30, 3);
  auto drox = std::make_unique<TDroxEngine>(p->slots);
  auto swoon = std::make_unique<TSwoonEngine>(p->slots);
  drox->setPattern(d);
  swoon->setPattern(w);
  swoon->RenderSwoonPattern();  // a render before the preview leaves nothing the preview needs
  std::vector<int16_t> block(2 * 4096);

  gCounting = true;
  drox->DroxStartPreview();
  swoon->SwoonStartPreview();
  for (int i = 0; i < 100; ++i) {
    drox->DroxPreviewFill(block.data(), 4096);
    swoon->SwoonPreviewFill(block.data(), 4096);
  }
  drox->DroxComputeStepLengths();
  drox->DroxApplyTrackVolume(2);
  drox->DroxStopVoicesOf(1);
  swoon->SwoonComputeStepLengths();
  swoon->SwoonStopVoicesOf(1);
  drox->DroxPreviewFill(block.data(), 4096);
  swoon->SwoonPreviewFill(block.data(), 4096);
  gCounting = false;

  EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace
}  // namespace vortel
