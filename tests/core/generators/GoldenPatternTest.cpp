// Exact renders of a few busy DRoX and SWooN patterns, as FNV-1a 64 hashes of the samples.
//
// To regenerate after a deliberate change of the generator sound, run
//   VORTEL_PRINT_GOLDEN=1 ./vortel_generators_tests --gtest_filter='GoldenPattern.*'
// and copy the printed rows over the tables (say why in the commit message).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "GeneratorTestKit.h"

namespace vortel {
namespace {

using namespace gentest;

struct GoldenCase {
  const char* name;
  int tempo, shuffle;
  uint32_t seed;
  uint64_t hash;
};

// clang-format off
const GoldenCase kDroxGolden[] = {
    {"drox 120 straight",  120,  0, 1, 0xd99b32bdaa07dcdfull},
    {"drox 97 swung",       97, 45, 8, 0xb628dad9a8f49b22ull},
    {"drox 303 short delay", 303, 20, 6, 0xce680c138b7f3691ull},
};
const GoldenCase kSwoonGolden[] = {
    {"swoon 120 straight", 120,  0, 1, 0x8e7afc7a14c01dcbull},
    {"swoon 140 swung",    140, 30, 7, 0xdae80bceb67e744dull},
    {"swoon 75 curve 2",    75, 10, 4, 0x76ad60902024c498ull},
};
// clang-format on

template <class Engine, class Pattern>
void checkGolden(const GoldenCase (&cases)[3], Pattern (*build)(int, int, uint32_t), const char* table) {
  const bool print = std::getenv("VORTEL_PRINT_GOLDEN") != nullptr;
  if (print) std::printf("%s:\n", table);
  auto p = std::make_unique<Project>();
  putBusyPatches(*p);
  auto engine = std::make_unique<Engine>(p->slots);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pattern pattern = build(c.tempo, c.shuffle, c.seed);
    engine->setPattern(pattern);
    std::vector<int16_t> audio;
    int32_t length = 0;
    if constexpr (std::is_same_v<Engine, TDroxEngine>) engine->RenderDroxPattern(audio, length);
    else engine->RenderSwoonPattern(audio, length);
    const uint64_t hash = fnv1a(audio);
    if (print)
      std::printf("    {\"%s\", %d, %d, %u, 0x%016" PRIx64 "ull},\n", c.name, c.tempo, c.shuffle, c.seed, hash);
    else
      EXPECT_EQ(hash, c.hash) << std::hex << hash;
  }
}

TEST(GoldenPattern, DroxRendersExactly) { checkGolden<TDroxEngine>(kDroxGolden, busyDrox, "kDroxGolden"); }

TEST(GoldenPattern, SwoonRendersExactly) { checkGolden<TSwoonEngine>(kSwoonGolden, busySwoon, "kSwoonGolden"); }

}  // namespace
}  // namespace vortel
