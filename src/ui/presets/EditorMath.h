#pragma once
// The arithmetic of the four preset editors, apart from their windows: where a mouse position
// lands on a drive curve, a gate row or a scratch track, how a curve is interpolated, and which
// audio frames the waveform pictures read. Plain C++ so that every rule is testable headless.
//
// Thread: UI. Allocates: only waveLines and defaultSliceDraw. The functions that change a block
// only compute: the editors run them on the live block under the engine lock, or on a copy that
// is then stored under it.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/song/Records.h"

namespace vortel::ui {

// ---- Drive curve: 17 control points 26 pixels apart, 2.5 pixels per drive step.
constexpr int kCurvePoints = 17;
constexpr int kCurvePointSpacing = 26;
constexpr int kMaxDrive = 63;

/// The control point nearest to x: round(x / 26), held to 0..16.
int curvePointAt(int x);
/// The drive value at height y: 63 - round(y / 2.5), held to 0..63.
int curveValueAt(int y);
/// The height the curve is drawn at for an amount: round((63 - amount) x 2.5) + 1. Amounts above
/// 63 (from a file) are drawn above the view rather than changed.
int curveY(int amount);
/// Fills the 7 amounts between point a and point a + 1 (a = 0..15) on a straight line:
/// amount 8a + i = round(i x (e - s) / 8 + s).
void interpolateSegment(TDistortionCurve& c, int a);
/// All 16 segments.
void interpolateCurve(TDistortionCurve& c);
/// Every amount becomes `level`; the curve is named "Simple Distortion".
void flatCurve(TDistortionCurve& c, int level);

// ---- Gate mask: 32 cells 13 pixels wide.
constexpr int kGateCellWidth = 13;
/// The cell under x: x div 13, held to 0..31.
int gateCellAt(int x);
/// Open (any non-zero byte) becomes 0, closed becomes 1.
void toggleGate(TGateMask& g, int cell);

// ---- Waveform pictures.
/// Line sizes read from `audio`: `count` values, the k-th from frame start + k x step, each
/// round(|sample| / divisor). A frame past the end reads the last frame (short samples would
/// otherwise be read beyond their audio); no audio gives no lines.
std::vector<int> waveLines(const std::vector<int16_t>& audio, int64_t start, int64_t step, int count,
                           double divisor);

// ---- Variator.
/// A slice number the pictures can show: 0..15. Other stored values are kept but drawn empty.
inline bool isDrawableSlice(int32_t slice) { return slice >= 0 && slice < 16; }
/// Samples of this many frames or fewer are too short for the designer.
constexpr int32_t kVariatorMinLength = 400;
/// A source of slice numbers 0..15 for "Random".
using SliceDraw = std::function<int()>;
/// The default source: uniform 0..15.
SliceDraw defaultSliceDraw();
/// "Random variator": 16 draws, flag 0, slice starts for `sampleLength`.
void randomVariator(TVariatorSettings& v, const SliceDraw& draw, int32_t sampleLength);
/// "Default variator": slices 0..15 in order, slice starts for `sampleLength`.
void resetVariator(TVariatorSettings& v, int32_t sampleLength);

// ---- Scratch: 16 tracks of 200 pixels, 2 pixels per percent.
/// The value while dragging: the value at the press minus round((y - press y) / 2), held to
/// 0..100 (y grows downwards, so dragging up raises the needle).
int scratchDragValue(int pressValue, int pressY, int y);
/// Writes `value` (or -1 for no needle) into both steps of `track` (0..15) and recomputes the
/// target positions for `sampleLength`.
void setScratchTrack(TScratchSettings& s, int track, int value, int32_t sampleLength);

}  // namespace vortel::ui
