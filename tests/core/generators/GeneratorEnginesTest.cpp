// What holds for both generator engines alike: a render is the second bar of the engine's own
// stream, normalised; it depends on nothing but the pattern and the samples; and the stream is
// the same sample by sample, in blocks, or as a stereo preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "GeneratorTestKit.h"
#include "core/base/Numbers.h"

namespace vortel {
namespace {

using namespace gentest;

struct BusyCase {
  int tempo, shuffle;
  uint32_t seed;
};

template <class Engine>
std::vector<BusyCase> renderCases();
template <>
std::vector<BusyCase> renderCases<TDroxEngine>() {
  return {{133, 35, 2}};
}
// The SWooN stream computes every slide curve value directly; the render takes them from its
// tables: several curves.
template <>
std::vector<BusyCase> renderCases<TSwoonEngine>() {
  return {{112, 15, 1}, {113, 30, 2}, {115, 60, 4}};
}

template <class Engine>
class GeneratorEngine : public ::testing::Test {
 protected:
  using G = Generator<Engine>;
  Project p;
  typename G::Pattern pattern;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(p.slots);

  void SetUp() override { putBusyPatches(p); }
  std::vector<int16_t> play(int frames) {
    engine->setPattern(pattern);
    G::startPreview(*engine);
    return nextSamples(*engine, frames);
  }
  std::vector<int16_t> render(Engine& e) {
    e.setPattern(pattern);
    std::vector<int16_t> data;
    int32_t length = 0;
    G::render(e, data, length);
    return data;
  }
};

using Engines = ::testing::Types<TDroxEngine, TSwoonEngine>;
TYPED_TEST_SUITE(GeneratorEngine, Engines);

TYPED_TEST(GeneratorEngine, RenderIsTheSecondBarOfTheStreamNormalised) {
  using G = Generator<TypeParam>;
  for (const BusyCase& c : renderCases<TypeParam>()) {
    SCOPED_TRACE(c.seed);
    this->pattern = G::busy(c.tempo, c.shuffle, c.seed);
    std::vector<int16_t> data = {1, 2, 3};  // replaced, not appended to
    int32_t length = 0;
    this->engine->setPattern(this->pattern);
    G::render(*this->engine, data, length);
    ASSERT_EQ(length, this->engine->patternLength());
    ASSERT_EQ(data.size(), size_t(length));

    const std::vector<int16_t> stream = this->play(2 * length);
    std::vector<int16_t> bar(stream.begin() + length, stream.end());
    NormalizeSamples(bar.data(), bar.size());
    EXPECT_TRUE(bar == data);
    const auto peak = std::minmax_element(data.begin(), data.end());
    EXPECT_EQ(std::max(-int(*peak.first), int(*peak.second)), 32767);
  }
}

TYPED_TEST(GeneratorEngine, RenderDependsOnlyOnPatternAndSamples) {
  using G = Generator<TypeParam>;
  this->pattern = G::busy(120, 10, 3);
  const std::vector<int16_t> first = this->render(*this->engine);
  EXPECT_TRUE(this->render(*this->engine) == first);

  // A preview with the longest delay line leaves the line's index far past a short line's end.
  typename G::Pattern longDelay = G::busy(30, 0, 4);
  longDelay.DelaySteps = 5;
  this->engine->setPattern(longDelay);
  G::startPreview(*this->engine);
  nextSamples(*this->engine, 70000);
  EXPECT_TRUE(this->render(*this->engine) == first);

  auto fresh = std::make_unique<TypeParam>(this->p.slots);
  EXPECT_TRUE(this->render(*fresh) == first);
}

TYPED_TEST(GeneratorEngine, FramesSingleOrInBlocksOrAsPreviewAreTheSame) {
  using G = Generator<TypeParam>;
  TypeParam& engine = *this->engine;
  this->pattern = G::busy(97, 45, 8);
  engine.setPattern(this->pattern);
  G::startPreview(engine);
  const int frames = 2 * engine.patternLength() + 333;
  const std::vector<int16_t> single = this->play(frames);

  G::startPreview(engine);
  std::vector<int16_t> blocks(static_cast<size_t>(frames));
  const int sizes[] = {1, 777, 4096, 3, 9216, 511, 513};
  for (int done = 0, i = 0; done < frames; ++i) {
    const int n = std::min(sizes[i % 7], frames - done);
    G::nextBlock(engine, blocks.data() + done, n);
    done += n;
  }
  EXPECT_TRUE(blocks == single);

  G::startPreview(engine);
  std::vector<int16_t> stereo(static_cast<size_t>(2 * frames));
  for (int done = 0; done < frames; done += 1000)
    G::previewFill(engine, stereo.data() + 2 * done, std::min(1000, frames - done));
  for (int f = 0; f < frames; ++f) {
    ASSERT_EQ(stereo[size_t(2 * f)], single[size_t(f)]) << f;
    ASSERT_EQ(stereo[size_t(2 * f + 1)], single[size_t(f)]) << f;
  }
}

// With nothing sent, the silent line is only stepped on: its index must still move one cell a
// frame, so that a send later in the preview is heard a line length later.
TYPED_TEST(GeneratorEngine, ALineSentNothingStillMovesOn) {
  using G = Generator<TypeParam>;
  TypeParam& engine = *this->engine;
  this->pattern = G::busy(97, 45, 8);
  this->pattern.DelaySend = 0;
  const int frames = 2 * 65536 + 777;
  this->play(frames);
  EXPECT_TRUE(engine.delay().silent());
  EXPECT_EQ(int(engine.delay().index()), frames % engine.delay().length());
}

}  // namespace
}  // namespace vortel
