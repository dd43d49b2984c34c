/*
 * Pure arithmetic for the preset editors. It maps pixel positions to curve points, drive values,
 * gate cells and scratch values, interpolates and flattens curves, and samples audio for waveform
 * lines. It also fills variator and scratch blocks before handing them to the core's slice and
 * position computations. Nothing here takes a lock; callers hold it when they pass a live block.
 */
#include "ui/presets/EditorMath.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "core/base/Numbers.h"
#include "core/engine/Effects.h"

namespace vortel::ui {

int curvePointAt(int x) { return std::clamp(int(roundHalfEven(x / double(kCurvePointSpacing))), 0, kCurvePoints - 1); }

// For example, y = 0 gives 63, y = 25 gives 63 − 10 = 53, and y = 200 gives −17, which is clamped
// to 0.
int curveValueAt(int y) { return std::clamp(kMaxDrive - int(roundHalfEven(y / 2.5)), 0, kMaxDrive); }

// For example, amount 63 is drawn at y = 1 and amount 61 at y = 5 + 1 = 6.
int curveY(int amount) { return int(roundHalfEven((kMaxDrive - amount) * 2.5)) + 1; }

void interpolateSegment(TDistortionCurve& c, int a) {
  // Point 16 has no segment after it, and negative points are ignored.
  if (a < 0 || a >= kCurvePoints - 1) return;
  const int s = c.amount[8 * a];
  const int e = c.amount[8 * a + 8];
  // For example, with s = 0 and e = 16, i = 1 gives 2 and i = 4 gives 8, while the end points stay
  // untouched.
  for (int i = 1; i <= 7; ++i) c.amount[8 * a + i] = uint8_t(roundHalfEven(i * (e - s) / 8.0 + s));
}

void interpolateCurve(TDistortionCurve& c) {
  for (int a = 0; a < kCurvePoints - 1; ++a) interpolateSegment(c, a);
}

void flatCurve(TDistortionCurve& c, int level) {
  // The level is clamped to 0..63 before filling, so out-of-range slider or button values cannot
  // store larger bytes.
  std::fill(std::begin(c.amount), std::end(c.amount), uint8_t(std::clamp(level, 0, kMaxDrive)));
  c.name.assign("Simple Distortion");
}

int gateCellAt(int x) { return std::clamp(x / kGateCellWidth, 0, 31); }

void toggleGate(TGateMask& g, int cell) { g.gate[cell] = g.gate[cell] != 0 ? 0 : 1; }

std::vector<int> waveLines(const std::vector<int16_t>& audio, int64_t start, int64_t step, int count,
                           double divisor) {
  std::vector<int> lines;
  if (audio.empty()) return lines;
  const int64_t last = int64_t(audio.size()) - 1;
  lines.reserve(size_t(count));
  for (int k = 0; k < count; ++k) {
    // Frames are clamped. For example, 100 frames with start 90, step 5 and count 4 read frames
    // 90, 95, 99 and 99.
    const int64_t frame = std::clamp<int64_t>(start + k * step, 0, last);
    // Widening to int before abs keeps −32768 from overflowing.
    lines.push_back(int(roundHalfEven(std::abs(int(audio[size_t(frame)])) / divisor)));
  }
  return lines;
}

SliceDraw defaultSliceDraw() {
  // The generator sits in a shared_ptr, so copies of the returned function draw from one sequence.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return std::uniform_int_distribution<int>(0, 15)(*engine); };
}

void randomVariator(TVariatorSettings& v, const SliceDraw& draw, int32_t sampleLength) {
  // Draws are clamped to 0..15, whatever the source returns.
  for (int32_t& slice : v.order) slice = std::clamp(draw(), 0, 15);
  v.name.assign("Random variator");
  v.flag = 0;
  computeSliceStarts(v, sampleLength);
}

void resetVariator(TVariatorSettings& v, int32_t sampleLength) {
  defaultVariator(v);
  computeSliceStarts(v, sampleLength);
}

int scratchDragValue(int pressValue, int pressY, int y) {
  // For example, pressing at value 50 and y = 100 and then moving to y = 80 gives 50 − round(−10)
  // = 60.
  return std::clamp(pressValue - int(roundHalfEven((y - pressY) / 2.0)), 0, 100);
}

void setScratchTrack(TScratchSettings& s, int track, int value, int32_t sampleLength) {
  // Both steps of the track take the same value before the positions are recomputed.
  s.target[2 * track] = value;
  s.target[2 * track + 1] = value;
  computeScratchPositions(s, sampleLength);
}

}  // namespace vortel::ui
