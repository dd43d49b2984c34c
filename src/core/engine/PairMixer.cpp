/*
 * Builds a pair's per-step level tables for a mix mode and renders one channel frame.
 * setupPairMixer fills either per-frame increments (modes -1..4, ramp on) or stepped levels (modes
 * 5..7), plus the starting levels. renderVoice reads the sample, then applies drive, level, gate
 * fade, filter and pan, in that order.
 */
#include "core/engine/PairMixer.h"

#include "core/base/Numbers.h"
#include "core/engine/EngineMath.h"

namespace vortel {

bool setupPairMixer(PairMixerState& m, const TPattern& pattern, int pair, int mode,
                    int32_t samplesPerPattern) {
  if (mode < kMinMixMode || mode > kMaxMixMode) return false;
  const TChannel& chA = pattern.channels[2 * pair];
  const TChannel& chB = pattern.channels[2 * pair + 1];
  const TPair& rec = pattern.pairs[pair];
  const double va = clampFactor(double(chA.volume) / 100.0);
  const double vb = clampFactor(double(chB.volume) / 100.0);
  // n is round(samplesPerPattern / 32), at least 1. For 100000 that is 3125, so mode 1 at volume
  // 100 adds 1 / 32 / 3125 = 1e-5 per frame and reaches 1 after 32 x 3125 frames.
  double n = double(roundHalfEven(double(samplesPerPattern) / 32.0));
  if (n < 1.0) n = 1.0;
  // A ramp of x over k steps adds x / k / N every frame.
  auto ramp = [n](double x, double k) { return x / k / n; };

  for (int s = 0; s < kSteps; ++s) {
    const int eighth = s / 8;   // 0..3: steps 0-7, 8-15, 16-23, 24-31
    const int quarter = s / 4;  // 0..7
    double a = 0.0, b = 0.0;
    switch (mode) {
      case -1: {
        // The fields are widened before subtracting, so the difference cannot overflow their own
        // type.
        const double da = double(int64_t(rec.mixEndA) - int64_t(rec.mixStartA));
        const double db = double(int64_t(rec.mixEndB) - int64_t(rec.mixStartB));
        a = ramp(da / 100.0, 32.0);
        b = ramp(db / 100.0, 32.0);
        break;
      }
      case 0: break;
      case 1: a = ramp(va, 32.0); b = ramp(vb, 32.0); break;
      case 2: a = -ramp(va, 32.0); b = -ramp(vb, 32.0); break;
      case 3: a = -ramp(va, 32.0); b = ramp(vb, 32.0); break;
      case 4:
        // A falls while B rises in steps 0-7 and 16-23, and the reverse in steps 8-15 and 24-31.
        a = eighth % 2 == 0 ? -ramp(va, 8.0) : ramp(va, 8.0);
        b = eighth % 2 == 0 ? ramp(vb, 8.0) : -ramp(vb, 8.0);
        break;
      case 5: a = s < 16 ? va : 0.0; b = s < 16 ? 0.0 : vb; break;
      case 6: a = eighth % 2 == 0 ? va : 0.0; b = eighth % 2 == 0 ? 0.0 : vb; break;
      case 7: a = quarter % 2 == 0 ? va : 0.0; b = quarter % 2 == 0 ? 0.0 : vb; break;
    }
    m.tableA[s] = a;
    m.tableB[s] = b;
  }
  m.ramp = mode <= 4;
  switch (mode) {
    case -1:
      m.levelA = clampFactor(double(rec.mixStartA) / 100.0);
      m.levelB = clampFactor(double(rec.mixStartB) / 100.0);
      break;
    case 1: m.levelA = 0.0; m.levelB = 0.0; break;
    case 0:
    case 2: m.levelA = va; m.levelB = vb; break;
    default: m.levelA = va; m.levelB = 0.0; break;  // 3..7 start on channel A
  }
  return true;
}

PairOutput renderVoice(ChannelVoice& v, double level, int step, const OverdriveCurves& curves) {
  // A channel that is off or not yet started returns silence without moving its position.
  if (!v.active || step < v.startStep) return {};
  v.position += v.rate;
  if (v.position < 0.0) v.position = 0.0;
  const long i = roundHalfEven(v.position);
  // NaN or huge positions round to a negative value here and read nothing.
  if (i < 0 || i >= v.readLength || v.fade <= kFadeSilent) return {};

  long s = v.data[i];
  if (v.drive > 0) s = overdriveWith(curves[size_t(v.drive)], int32_t(s));
  // While fading, the sample is (kFadeLast - fade) times round(s x level / 50), and each frame
  // moves the fade one step until it becomes silent.
  if (v.fade == kFadeOpen) {
    s = roundHalfEven(double(s) * level);
  } else {
    s = long(kFadeLast - v.fade) * roundHalfEven(double(s) * level / 50.0);
    if (++v.fade > kFadeLast) v.fade = kFadeSilent;
  }
  // The filter comes after the level and saturates to 16 bits; the pan gains are applied to its
  // output.
  if (!v.bypass) s = v.filter.process(int32_t(s));
  return {int32_t(roundHalfEven(double(s) * v.gainL)), int32_t(roundHalfEven(double(s) * v.gainR))};
}

}  // namespace vortel
