#pragma once
// Drive (distortion) curves: 64 transfer curves of 2049 points over |sample| / 16.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vortel {

constexpr int kDriveCurves = 64;
constexpr int kDriveEntries = 2049;
constexpr int kMaxDrive = kDriveCurves - 1;

using OverdriveCurve = std::array<int16_t, kDriveEntries>;
using OverdriveCurves = std::array<OverdriveCurve, kDriveCurves>;

/// The curves: entry [d][0] = 0, entry [d][j] = min(32000, round((16 j)^(1 + 4 d / 260))).
/// Built on the first call (thread-safe); call it once before real-time use so that the
/// audio thread never pays for the build. Thread: any. Allocates: no.
const OverdriveCurves& OverdriveTable();

/// One point of curve `curve` for sample s: the entry at |s| div 16, with the sign of s
/// (s = 0 counts as positive). s must lie in -32768..32767.
inline int32_t overdriveWith(const OverdriveCurve& curve, int32_t s) {
  const int32_t magnitude = s < 0 ? -s : s;
  const int32_t e = curve[size_t(magnitude >> 4)];
  return s < 0 ? -e : e;
}

/// Curve d with the sign folded in, for the block renderer: element [i] for i in -2048..2048 is
/// entry [|i|] of curve d with the sign of i, so the shaped sample is curve[s / 16] (division
/// toward zero) and equals overdriveWith(OverdriveTable()[d], s). d must be 0..63.
const int16_t* OverdriveSignedCurve(int d);

/// s shaped by drive amount d. Amounts outside 0..63 are clamped, samples outside the 16-bit
/// range are saturated first, so no value reads outside the table.
/// Thread: any (after OverdriveTable() was built once). Allocates: no.
int16_t OverdriveSample(int32_t s, int d);

}  // namespace vortel
