// The preview runs on the audio thread: filling blocks from either engine never allocates.
// Every operator new of this test program is counted while the engines play.
#include <gtest/gtest.h>

#include <memory>

#include "support/CountingAllocator.h"

#include "GeneratorTestKit.h"

using vortel::test::gAllocations;
using vortel::test::gCounting;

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
