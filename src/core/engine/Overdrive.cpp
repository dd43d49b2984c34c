#include "core/engine/Overdrive.h"

#include <algorithm>
#include <cmath>

#include "core/base/Numbers.h"

namespace vortel {

namespace {

struct Curves {
  static constexpr long kCeiling = 32000;
  OverdriveCurves table;
  int16_t signedTable[kDriveCurves][2 * kDriveEntries - 1];
  Curves() {
    for (int d = 0; d < kDriveCurves; ++d) {
      const double exponent = 1.0 + double(4 * d) / 260.0;
      table[size_t(d)][0] = 0;
      // The curve rises with j (the exponent is at least 1): once it reaches the ceiling, the
      // rest of it is the ceiling, and the costly pow calls stop there.
      long v = 0;
      for (int j = 1; j < kDriveEntries; ++j) {
        if (v < kCeiling) v = std::min(kCeiling, roundHalfEven(std::pow(16.0 * double(j), exponent)));
        table[size_t(d)][size_t(j)] = int16_t(v);
      }
      for (int i = -(kDriveEntries - 1); i < kDriveEntries; ++i) {
        const int16_t e = table[size_t(d)][size_t(i < 0 ? -i : i)];
        signedTable[d][i + kDriveEntries - 1] = int16_t(i < 0 ? -e : e);
      }
    }
  }
};

const Curves& curves() {
  static const Curves c;
  return c;
}

}  // namespace

const OverdriveCurves& OverdriveTable() { return curves().table; }

const int16_t* OverdriveSignedCurve(int d) { return curves().signedTable[d] + (kDriveEntries - 1); }

int16_t OverdriveSample(int32_t s, int d) {
  d = std::clamp(d, 0, kMaxDrive);
  s = std::clamp(s, int32_t(-32768), int32_t(32767));
  return int16_t(overdriveWith(OverdriveTable()[size_t(d)], s));
}

}  // namespace vortel
