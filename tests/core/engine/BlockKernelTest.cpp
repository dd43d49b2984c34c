// The block kernels on sounds that begin or end at a page boundary next to a page that cannot be
// read: any allocator may place a sound there. Both kernels read the first and last frames (also
// through a drive curve) without touching the neighbouring pages, and agree.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "core/engine/BlockKernel.h"
#include "core/engine/Overdrive.h"

namespace vortel {
namespace {

using blockkernel::FrameSums;
using blockkernel::LaneConfig;
using blockkernel::LaneState;

TEST(BlockKernel, SoundsAtPageEdgesAreReadWithoutTouchingTheNeighbouringPages) {
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  // guard | two readable pages | guard
  char* m = static_cast<char*>(::mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(m, MAP_FAILED);
  ASSERT_EQ(::mprotect(m, page, PROT_NONE), 0);
  ASSERT_EQ(::mprotect(m + 3 * page, page, PROT_NONE), 0);
  const int length = int(page);  // frames in the two readable pages
  auto* audio = reinterpret_cast<int16_t*>(m + page);
  for (int i = 0; i < length; ++i) audio[i] = int16_t(i * 37 - 9000);
  const int tailLength = 101;
  const int16_t* tail = audio + length - tailLength;  // ends where the second guard begins

  LaneConfig config[blockkernel::kLanes];
  LaneState state[blockkernel::kLanes];
  // Lanes 0-3 read a sound that begins at the page boundary, 4-7 one that begins a frame after
  // it, 8-11 one that ends at the next boundary.
  for (int c = 0; c < blockkernel::kLanes; ++c) {
    const bool head = c < 8;
    const int skip = c < 4 ? 0 : 1;
    LaneConfig& lc = config[c];
    std::memset(&lc, 0, sizeof lc);
    lc.data = head ? audio + skip : tail;
    lc.drive = c == 11 ? OverdriveSignedCurve(30) : nullptr;
    lc.rate = head ? 0.5 : 1.0;  // the head lanes read frame 0 first (round(0.5) is 0)
    lc.readLength = head ? double(length - skip) : double(tailLength);
    lc.gainL = 1.0;
    lc.gainR = c < 6 ? 1.0 : 0.5;
    lc.on = true;
    LaneState& ls = state[c];
    std::memset(&ls, 0, sizeof ls);
    ls.position = head ? -0.5 : double(tailLength - 40);  // the tail lanes read up to the last frame
    ls.level = 1.0;
    ls.fade = 1;
  }
  LaneState avx2[blockkernel::kLanes], sse2[blockkernel::kLanes];
  std::memcpy(avx2, state, sizeof state);
  std::memcpy(sse2, state, sizeof state);
  static FrameSums a[64], b[64];
  blockkernel::renderRunSse2(config, sse2, 64, b);
  if (!blockkernel::processorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  blockkernel::renderRunAvx2(config, avx2, 64, a);
  for (int j = 0; j < 64; ++j) {
    EXPECT_EQ(a[j].dryL, b[j].dryL) << j;
    EXPECT_EQ(a[j].dryR, b[j].dryR) << j;
  }
  EXPECT_NE(b[0].dryL, 0.0) << "frames 0 were read";
  for (int c = 0; c < blockkernel::kLanes; ++c) EXPECT_EQ(avx2[c].position, sse2[c].position);
  ::munmap(m, 4 * page);
}

}  // namespace
}  // namespace vortel
