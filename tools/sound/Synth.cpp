/*
 * Renders each instrument or effect sound into a new Buffer by stepping through it one frame at a
 * time. Oscillators and Svf filters feed envelopes that are multiplied by a fixed factor per
 * frame, so they decay exponentially; the helpers add a linear attack ramp, an S-shaped fade and
 * soft clipping. Pitched patches sound at the root pitch of note 36 so the sequencer can transpose
 * them. Noise seeds make every build give the same sound.
 */
#include "sound/Synth.h"

#include <array>

namespace vortel::sound {

namespace {

/// Linear rise over `frames`, 1 afterwards.
double attackGain(size_t i, int frames) { return int(i) < frames ? double(i) / double(frames) : 1.0; }

/// Smooth 0..1 step (3x^2 - 2x^3) of x clamped to 0..1.
double smooth(double x) {
  // Inputs outside 0..1 clamp; for example x = 0.5 gives 0.25 × 2 = 0.5.
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return x * x * (3.0 - 2.0 * x);
}

// Dividing by tanhDet(drive) maps an input of 1 to an output of 1, so drive changes the curve
// rather than the peak level.
double saturate(double x, double drive) { return tanhDet(drive * x) / tanhDet(drive); }

/// Detuned copies of a saw wave, summed and scaled back to about unit level.
struct SawStack {
  // Each copy starts at a phase drawn from the shared Noise and is offset by cents/100 semitones,
  // so the order of draws decides the sound; count must not exceed the four oscillators.
  SawStack(double hz, const double* cents, int count, Noise& phases) : count_(count) {
    for (int i = 0; i < count; ++i) {
      osc_[size_t(i)] = Oscillator(phases.unit());
      osc_[size_t(i)].setFrequency(hz * semitoneRatio(cents[i] / 100.0));
    }
  }
  double next() {
    double s = 0.0;
    for (int i = 0; i < count_; ++i) s += osc_[size_t(i)].saw();
    return s / double(count_);
  }
  std::array<Oscillator, 4> osc_;
  int count_;
};

}  // namespace

Buffer acidBass(const AcidParams& a) {
  Buffer b(size_t(framesOf(a.seconds)));
  Oscillator osc;
  osc.setFrequency(kBassRootHz);
  Svf filter;
  double fenv = 1.0, amp = 1.0;
  // fenv falls toward 0 at the filterTime constant, sliding the cutoff from cutoffStart toward
  // cutoffEnd; amp decays at the rate that decay sets.
  const double ff = timeConstantFactor(a.filterTime), af = decayFactor(a.decay);
  const int attack = framesOf(0.003);
  for (size_t i = 0; i < b.size(); ++i) {
    // The cutoff is recomputed every frame because fenv changes every frame.
    filter.set(a.cutoffEnd + (a.cutoffStart - a.cutoffEnd) * fenv, a.resonance);
    const double x = a.wave == Wave::Saw ? osc.saw() : osc.pulse();
    b[i] = saturate(filter.low(x) * amp * attackGain(i, attack), a.drive);
    fenv *= ff;
    amp *= af;
  }
  return b;
}

Buffer subBass() {
  Buffer b(size_t(framesOf(1.6)));
  double phase = 0.0, amp = 1.0;
  const double af = decayFactor(4.0);
  const int attack = framesOf(0.006);
  for (size_t i = 0; i < b.size(); ++i) {
    const double x = sinTurns(phase) + 0.18 * sinTurns(2.0 * phase);
    b[i] = saturate(x * amp * attackGain(i, attack), 1.3);
    phase += kBassRootHz / kRate;
    // Drops the integer part, keeping the phase in 0..1 turns as it grows.
    phase -= double(int(phase));
    amp *= af;
  }
  return b;
}

Buffer pluckBass() {
  Buffer b(size_t(framesOf(1.0)));
  Oscillator saw, square;
  saw.setFrequency(kBassRootHz);
  square.setFrequency(kBassRootHz);
  Svf filter;
  double fenv = 1.0, amp = 1.0;
  const double ff = timeConstantFactor(0.06), af = decayFactor(1.0);
  const int attack = framesOf(0.002);
  for (size_t i = 0; i < b.size(); ++i) {
    // The cutoff starts at 3950 Hz and closes toward 150 Hz with a 0.06 s time constant.
    filter.set(150.0 + 3800.0 * fenv, 1.2);
    const double x = saw.saw() + 0.5 * square.pulse();
    b[i] = saturate(filter.low(x) * amp * attackGain(i, attack), 1.2);
    fenv *= ff;
    amp *= af;
  }
  return b;
}

Buffer shortLead() {
  Buffer b(size_t(framesOf(0.7)));
  // A fixed seed gives the saw phases the same values on every build.
  Noise phases(71);
  const double cents[2] = {-8.0, 8.0};
  SawStack saws(kLeadRootHz, cents, 2, phases);
  Oscillator square;
  square.setFrequency(kLeadRootHz);
  Svf filter;
  double fenv = 1.0, amp = 1.0;
  const double ff = timeConstantFactor(0.12), af = decayFactor(1.2);
  const int attack = framesOf(0.004);
  for (size_t i = 0; i < b.size(); ++i) {
    filter.set(900.0 + 5000.0 * fenv, 1.5);
    const double x = saws.next() + 0.35 * square.pulse();
    b[i] = filter.low(x) * amp * attackGain(i, attack);
    fenv *= ff;
    amp *= af;
  }
  return b;
}

Buffer stab() {
  Buffer b(size_t(framesOf(0.6)));
  Noise phases(73);
  const double cents[3] = {-12.0, 0.0, 11.0};
  SawStack saws(kLeadRootHz, cents, 3, phases);
  Svf filter;
  double fenv = 1.0, amp = 1.0;
  const double ff = timeConstantFactor(0.07), af = decayFactor(0.55);
  const int attack = framesOf(0.003);
  for (size_t i = 0; i < b.size(); ++i) {
    filter.set(600.0 + 6500.0 * fenv, 1.1);
    b[i] = filter.low(saws.next()) * amp * attackGain(i, attack);
    fenv *= ff;
    amp *= af;
  }
  return b;
}

Buffer padChord(uint64_t seed) {
  // A2 E3 G3 B3 C4: a minor chord with seventh and ninth, open voicing.
  constexpr std::array<double, 5> kNotes = {110.0, 164.81377845643496, 195.99771799087463,
                                            246.94165062806206, 261.6255653005986};
  const double cents[3] = {-10.0, 0.0, 9.0};
  Noise phases(seed);
  std::vector<SawStack> voices;
  // Voices draw their phases in kNotes order, 15 draws in all, so the same seed gives the same
  // pad.
  for (double hz : kNotes) voices.emplace_back(hz, cents, 3, phases);
  const double seconds = 8.5;
  Buffer b(size_t(framesOf(seconds)));
  Svf filter;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / kRate;
    // The filter is retuned only every 32 frames, holding its setting in between, around 1500 Hz ±
    // 650 Hz at 0.13 cycles per second.
    if (i % 32 == 0) filter.set(1500.0 + 650.0 * sinTurns(0.13 * t - 0.25), 0.9);
    double x = 0.0;
    for (SawStack& v : voices) x += v.next();
    // Fades in over the first 1.4 s and out over the last 2.5 s; at t = 0.7 s the first factor is
    // smooth(0.5) = 0.5.
    const double env = smooth(t / 1.4) * smooth((seconds - t) / 2.5);
    b[i] = filter.low(x) * env;
  }
  return b;
}

Buffer riser(double seconds, uint64_t seed) {
  Buffer b(size_t(framesOf(seconds)));
  Noise noise(seed);
  Oscillator saw;
  Svf band, tone;
  for (size_t i = 0; i < b.size(); ++i) {
    // t runs from 0 to just under 1 over the buffer, whatever its length.
    const double t = double(i) / double(b.size());
    if (i % 16 == 0) {
      // Over the buffer the band centre climbs from 300 Hz toward 9600 Hz (2^5), the tone cutoff
      // from 400 Hz toward 6400 Hz and the saw from 110 Hz toward 880 Hz.
      band.set(300.0 * exp2Det(5.0 * t), 2.2);
      tone.set(400.0 * exp2Det(4.0 * t), 0.8);
      saw.setFrequency(110.0 * exp2Det(3.0 * t));
    }
    const double x = 0.9 * band.band(noise.next()) + 0.35 * tone.low(saw.saw());
    // Gain rises with t squared, so halfway through it is only 0.25.
    b[i] = x * t * t;
  }
  return b;
}

Buffer downSweep(uint64_t seed) {
  const double seconds = 2.0;
  Buffer b(size_t(framesOf(seconds)));
  Noise noise(seed);
  Oscillator osc;
  Svf band;
  double amp = 1.0, hiss = 1.0;
  const double af = decayFactor(seconds), hf = decayFactor(0.8);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / kRate;
    // Falls 5.2 octaves over the 2 s, from 1800 Hz to about 49 Hz.
    const double hz = 1800.0 * exp2Det(-5.2 * t / seconds);
    if (i % 16 == 0) band.set(2.0 * hz, 2.5);
    osc.setFrequency(hz);
    const double x = osc.sine() + 0.25 * osc.phase() - 0.125 + 0.5 * band.band(noise.next()) * hiss;
    b[i] = x * amp;
    amp *= af;
    hiss *= hf;
  }
  return b;
}

Buffer noiseSweep(double seconds, uint64_t seed) {
  Buffer b(size_t(framesOf(seconds)));
  Noise noise(seed);
  Svf band, low;
  low.set(12000.0, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / double(b.size());
    // Up over the first 55 %, back down over the rest.
    const double shape = t < 0.55 ? t / 0.55 : (1.0 - t) / 0.45;
    if (i % 16 == 0) band.set(220.0 * exp2Det(5.5 * smooth(shape)), 3.0);
    const double n = noise.next();
    // A little unfiltered noise (0.08) is mixed in beneath the band-pass.
    b[i] = low.low(band.band(n) + 0.08 * n) * sinTurns(0.5 * t);
  }
  return b;
}

Buffer impact(uint64_t seed) {
  Buffer b(size_t(framesOf(3.2)));
  Noise noise(seed);
  Oscillator boom;
  Svf dark;
  double pitch = 1.0, amp = 1.0, burst = 1.0, bright = 1.0;
  const double pf = timeConstantFactor(0.12), af = decayFactor(2.8), bf = decayFactor(1.4),
               cf = timeConstantFactor(0.08);
  for (size_t i = 0; i < b.size(); ++i) {
    // The boom starts at 92 Hz and drops toward 32 Hz as pitch decays with a 0.12 s time constant.
    boom.setFrequency(32.0 + 60.0 * pitch);
    // The noise low-pass starts at 7300 Hz and darkens toward 300 Hz, retuned every 8 frames.
    if (i % 8 == 0) dark.set(300.0 + 7000.0 * bright, 0.8);
    const double x = boom.sine() * amp + 0.6 * dark.low(noise.next()) * burst;
    b[i] = saturate(x, 1.8);
    pitch *= pf;
    amp *= af;
    burst *= bf;
    bright *= cf;
  }
  return b;
}

}  // namespace vortel::sound
