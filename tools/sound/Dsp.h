#pragma once
// Building blocks for synthesising the built-in sounds so that every machine makes the same
// bytes. Only + - * / and sqrt (all correctly rounded in IEEE 754) are used on the sample path,
// together with floor and ldexp, which are exact; sine and exponential are computed here from
// those operations instead of taken from the maths library, whose results may differ in the
// last bit between implementations. The build turns off fused multiply-add contraction, so the
// order of every operation below is the order written.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortel::sound {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;

using std::size_t;
using Buffer = std::vector<double>;

/// sin(2 pi t), t in turns (any real value). Absolute error below 1e-12.
double sinTurns(double t);
/// cos(2 pi t).
inline double cosTurns(double t) { return sinTurns(t + 0.25); }
/// tan(pi x) for 0 <= x < 0.5, as sine over cosine.
double tanHalfTurns(double x);

/// e^x for |x| below about 700. Relative error a few units in the last place.
double expDet(double x);
/// 2^x.
inline double exp2Det(double x) { return expDet(x * kLn2); }
/// Frequency ratio of `semitones` (fractions allowed: cents / 100).
inline double semitoneRatio(double semitones) { return exp2Det(semitones / 12.0); }
/// Hyperbolic tangent, a smooth saturation curve.
double tanhDet(double x);

/// Per-sample factor of an exponential decay that falls by 60 dB in `seconds`.
inline double decayFactor(double seconds) { return expDet(-6.907755278982137 / (seconds * kRate)); }
/// Per-sample factor of a decay with time constant `seconds` (falls to 1/e).
inline double timeConstantFactor(double seconds) { return expDet(-1.0 / (seconds * kRate)); }

/// Samples in `seconds`, rounded to the nearest integer.
int framesOf(double seconds);

/// A small, fast generator of white noise with a fixed sequence for each seed (xorshift64*).
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t nextU32() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  /// Uniform in [-1, 1).
  double next() { return double(int32_t(nextU32())) / 2147483648.0; }
  /// Uniform in [0, 1).
  double unit() { return double(nextU32()) / 4294967296.0; }

 private:
  uint64_t state_;
};

/// Phase accumulator with band-limited saw and square (polyBLEP edges) and a sine.
class Oscillator {
 public:
  explicit Oscillator(double phase = 0.0) : phase_(phase) {}
  void setFrequency(double hz) { dt_ = hz / kRate; }
  double sine();
  double saw();
  /// Pulse of the given width (0.5 = square).
  double pulse(double width = 0.5);
  double phase() const { return phase_; }

 private:
  void advance();
  double phase_;
  double dt_ = 0.0;
};

/// Two-pole state-variable filter (trapezoidal integration), stable while its cutoff moves.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  /// `q` is the resonance: 0.5 soft, 0.707 flat, 5+ a strong peak.
  void set(double cutoffHz, double q);
  Out process(double x);
  double low(double x) { return process(x).low; }
  double band(double x) { return process(x).band; }
  double high(double x) { return process(x).high; }

 private:
  double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
  double ic1_ = 0, ic2_ = 0;
};

/// One-pole high-pass that removes the DC part of a signal (cut-off `hz`).
class DcBlocker {
 public:
  explicit DcBlocker(double hz = 12.0);
  double process(double x);

 private:
  double r_, x1_ = 0, y1_ = 0;
};

/// One-pole low-pass, for smoothing and darkening.
class OnePole {
 public:
  explicit OnePole(double hz);
  double process(double x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  double a_, y_ = 0;
};

// ---- Whole-buffer steps of a finished sound.

/// Removes DC with a gentle high-pass.
void removeDc(Buffer& b, double hz = 12.0);
/// Removes DC from a loop: the filter first runs once through the loop to settle, so that the
/// end still joins the start without a step.
void removeDcLooped(Buffer& b, double hz = 12.0);
/// Cuts the tail after the last sample louder than `relative` x the peak (keeping `keep`
/// more frames for the fade-out).
void trimTail(Buffer& b, double relative, int keep);
/// Linear fade-in over `in` frames and raised-cosine fade-out over `out` frames.
void fadeEdges(Buffer& b, int in, int out);
/// Scales to the peak `peak` (of 1.0 = full scale) and rounds to 16-bit samples, halves to even.
std::vector<int16_t> toPcm(const Buffer& b, double peak);

}  // namespace vortel::sound
