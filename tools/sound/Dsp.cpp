#include "sound/Dsp.h"

#include <algorithm>
#include <cmath>

#include "core/base/Numbers.h"

namespace vortel::sound {

double sinTurns(double t) {
  // Reduce to [0, 1), then by symmetry to a quarter turn, where a Taylor polynomial of degree
  // 17 is accurate to about 1e-15.
  t -= std::floor(t);
  double sign = 1.0;
  if (t >= 0.5) {
    t -= 0.5;
    sign = -1.0;
  }
  if (t > 0.25) t = 0.5 - t;
  const double x = t * (2.0 * kPi);
  const double x2 = x * x;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * -x2 + 1.0 / 1307674368000.0;  // 1/15!
  p = p * -x2 + 1.0 / 6227020800.0;     // 1/13!
  p = p * -x2 + 1.0 / 39916800.0;       // 1/11!
  p = p * -x2 + 1.0 / 362880.0;         // 1/9!
  p = p * -x2 + 1.0 / 5040.0;           // 1/7!
  p = p * -x2 + 1.0 / 120.0;            // 1/5!
  p = p * -x2 + 1.0 / 6.0;              // 1/3!
  p = p * -x2 + 1.0;
  return sign * x * p;
}

double tanHalfTurns(double x) {
  const double h = x * 0.5;  // pi x = 2 pi h
  return sinTurns(h) / cosTurns(h);
}

double expDet(double x) {
  // x = k ln2 + r with |r| <= ln2 / 2; e^r from its Taylor series (22 terms reach double
  // precision for |r| < 0.35), then scaled by 2^k exactly.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < 22; ++n) {
    term = term * r / double(n);
    sum += term;
  }
  return std::ldexp(sum, int(k));
}

double tanhDet(double x) {
  if (x > 20.0) return 1.0;
  if (x < -20.0) return -1.0;
  const double e = expDet(2.0 * x);
  return (e - 1.0) / (e + 1.0);
}

int framesOf(double seconds) { return int(roundHalfEven(seconds * kRate)); }

// ---- Oscillator

namespace {
/// The polyBLEP correction around a step of the waveform at phase 0 (t in [0, 1), dt the phase
/// increment): it smooths the jump over one sample on each side.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

void Oscillator::advance() {
  phase_ += dt_;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
}

double Oscillator::sine() {
  const double v = sinTurns(phase_);
  advance();
  return v;
}

double Oscillator::saw() {
  const double v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt_);
  advance();
  return v;
}

double Oscillator::pulse(double width) {
  double v = phase_ < width ? 1.0 : -1.0;
  v += polyBlep(phase_, dt_);
  double t2 = phase_ - width;
  if (t2 < 0.0) t2 += 1.0;
  v -= polyBlep(t2, dt_);
  advance();
  return v;
}

// ---- Filters

void Svf::set(double cutoffHz, double q) {
  const double fc = std::clamp(cutoffHz, 10.0, kRate * 0.49);
  const double g = tanHalfTurns(fc / kRate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

Svf::Out Svf::process(double x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

DcBlocker::DcBlocker(double hz) : r_(1.0 - 2.0 * kPi * hz / kRate) {}

double DcBlocker::process(double x) {
  const double y = x - x1_ + r_ * y1_;
  x1_ = x;
  y1_ = y;
  return y;
}

OnePole::OnePole(double hz) : a_(1.0 - expDet(-2.0 * kPi * hz / kRate)) {}

// ---- Finishing

void removeDc(Buffer& b, double hz) {
  DcBlocker dc(hz);
  for (double& x : b) x = dc.process(x);
}

void removeDcLooped(Buffer& b, double hz) {
  DcBlocker dc(hz);
  for (double x : b) dc.process(x);
  for (double& x : b) x = dc.process(x);
}

void trimTail(Buffer& b, double relative, int keep) {
  double peak = 0.0;
  for (double x : b) peak = std::max(peak, std::fabs(x));
  if (peak == 0.0) return;
  size_t last = 0;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::fabs(b[i]) > relative * peak) last = i;
  const size_t size = std::min(b.size(), last + 1 + size_t(keep));
  b.resize(size);
}

void fadeEdges(Buffer& b, int in, int out) {
  const int n = int(b.size());
  in = std::min(in, n);
  out = std::min(out, n);
  for (int i = 0; i < in; ++i) b[size_t(i)] *= double(i) / double(in);
  for (int i = 0; i < out; ++i) {
    // Raised cosine from 1 down to exactly 0 on the very last frame.
    const double g = i + 1 == out ? 0.0 : 0.5 + 0.5 * cosTurns(0.5 * double(i + 1) / double(out));
    b[size_t(n - out + i)] *= g;
  }
}

std::vector<int16_t> toPcm(const Buffer& b, double peak) {
  double m = 0.0;
  for (double x : b) m = std::max(m, std::fabs(x));
  std::vector<int16_t> out(b.size(), 0);
  if (m == 0.0) return out;
  const double scale = peak * 32767.0 / m;
  for (size_t i = 0; i < b.size(); ++i) out[i] = ClipSample(int32_t(roundHalfEven(b[i] * scale)));
  return out;
}

}  // namespace vortel::sound
