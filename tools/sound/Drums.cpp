/*
 * Renders drum and percussion one-shots as unscaled double buffers, one frame at a time. Each
 * function sizes its buffer with framesOf, sets up oscillators, Noise, Svf filters and two local
 * helpers, then runs a single loop over the frames. Saturator is a tanh curve normalised to keep 1
 * at 1; Decay is an envelope multiplied by a fixed factor each frame. Each Decay advances once per
 * next() call, so timings hold only while every envelope is read once per frame. The seed fixes
 * the Noise sequence, so the output depends only on the arguments.
 */
#include "sound/Drums.h"

#include <array>

namespace vortel::sound {

namespace {

/// tanh saturation scaled so that an input of 1 still gives 1.
struct Saturator {
  // norm_ is 1 / tanh(drive), so sat(1) = 1: drive 2.6 gives tanh about 0.989 and norm about
  // 1.011.
  explicit Saturator(double drive) : drive_(drive), norm_(1.0 / tanhDet(drive)) {}
  double operator()(double x) const { return tanhDet(drive_ * x) * norm_; }
  double drive_, norm_;
};

/// An exponential envelope: starts at 1, multiplied by a constant every frame.
struct Decay {
  explicit Decay(double factor) : factor_(factor) {}
  // Returns the value before multiplying, so the first frame gets exactly 1.
  double next() {
    const double v = value_;
    value_ *= factor_;
    return v;
  }
  double factor_, value_ = 1.0;
};

}  // namespace

Buffer kick(const KickParams& k, uint64_t seed) {
  Buffer b(size_t(framesOf(k.seconds)));
  Oscillator body;
  Noise noise(seed);
  Svf clickTone;
  clickTone.set(2800.0, 0.8);
  // The pitch and click envelopes fall by 1/e per time constant; amp falls by 60 dB over k.decay.
  Decay pitch(timeConstantFactor(k.pitchTime)), amp(decayFactor(k.decay)), click(timeConstantFactor(0.003));
  const Saturator sat(k.drive);
  for (double& out : b) {
    // The pitch glides from startHz to endHz. For Kick Deep it is 150 Hz at frame 0 and 46 +
    // 104/e, about 84.3 Hz, after 0.032 s.
    body.setFrequency(k.endHz + (k.startHz - k.endHz) * pitch.next());
    const double s = body.sine() * amp.next();
    const double c = clickTone.low(noise.next()) * click.next() * k.click;
    // Body and click are saturated together, so the click also drives the curve.
    out = sat(s + c);
  }
  return b;
}

Buffer snare(const SnareParams& s, uint64_t seed) {
  Buffer b(size_t(framesOf(s.seconds)));
  Oscillator low, high;
  Noise noise(seed);
  Svf hp1, hp2, band;
  hp1.set(s.noiseHighPass, 0.7);
  hp2.set(s.noiseHighPass, 0.7);
  band.set(s.noiseBandHz, 1.4);
  Decay pitch(timeConstantFactor(0.012)), tone(decayFactor(s.toneDecay)), hiss(decayFactor(s.noiseDecay));
  const Saturator sat(s.drive);
  for (double& out : b) {
    // The bend starts at 1.45 x toneHz and settles to 1 with a 12 ms time constant, for both
    // modes.
    const double bend = 1.0 + 0.45 * pitch.next();
    low.setFrequency(s.toneHz * bend);
    high.setFrequency(s.toneHz * 1.78 * bend);
    const double t = (0.65 * low.sine() + 0.35 * high.sine()) * tone.next();
    const double n = noise.next();
    // The same noise sample feeds two cascaded high-passes, which give a steeper slope, and a
    // separate band-pass peak.
    const double shaped = hp2.high(hp1.high(n)) + 0.8 * band.band(n);
    out = sat(s.toneLevel * t + s.noiseLevel * shaped * hiss.next());
  }
  return b;
}

Buffer clap(double bandHz, double tail, double seconds, uint64_t seed) {
  Buffer b(size_t(framesOf(seconds)));
  Noise noise(seed);
  Svf band, hp;
  band.set(bandHz, 1.6);
  hp.set(450.0, 0.7);
  // Four hands slightly apart, then the room.
  const std::array<int, 4> bursts = {0, framesOf(0.010), framesOf(0.021), framesOf(0.033)};
  const double burstFactor = timeConstantFactor(0.0045);
  const double tailFactor = decayFactor(tail);
  double env = 0.0, factor = burstFactor;
  for (size_t i = 0; i < b.size(); ++i) {
    for (size_t j = 0; j < bursts.size(); ++j) {
      if (int(i) == bursts[j]) {
        // The first three bursts restart the envelope at 0.85 with the 4.5 ms decay. The fourth
        // starts at 1.0 and keeps the slower tail factor to the end.
        env = j + 1 == bursts.size() ? 1.0 : 0.85;
        factor = j + 1 == bursts.size() ? tailFactor : burstFactor;
      }
    }
    const double n = noise.next();
    b[i] = hp.high(band.band(n) * 2.2 + 0.25 * n) * env;
    // The envelope steps after the sample, so a burst frame plays at its full start level.
    env *= factor;
  }
  return b;
}

Buffer metal(const MetalParams& m, uint64_t seed) {
  // Six square waves at frequencies with no simple ratios between them ring like metal.
  constexpr std::array<double, 6> kFreqs = {243.0, 311.7, 372.4, 426.9, 547.3, 819.6};
  Buffer b(size_t(framesOf(m.seconds)));
  Noise noise(seed);
  std::array<Oscillator, 6> osc;
  for (size_t i = 0; i < osc.size(); ++i) {
    // Start phases come from the noise, so the six edges do not line up on the first frame. These
    // six draws also come before the noise used in the loop.
    osc[i] = Oscillator(noise.unit());
    osc[i].setFrequency(kFreqs[i] * m.pitch);
  }
  Svf band, hp1, hp2;
  band.set(m.bandHz, 1.1);
  hp1.set(m.highPass, 0.7);
  hp2.set(m.highPass, 0.7);
  Decay amp(decayFactor(m.decay));
  const int attack = framesOf(m.attack);
  for (size_t i = 0; i < b.size(); ++i) {
    double cluster = 0.0;
    for (Oscillator& o : osc) cluster += o.pulse();
    // Dividing by 6 averages the six unit pulses.
    const double x = cluster / 6.0 + m.noiseLevel * noise.next();
    const double coloured = hp2.high(hp1.high(band.band(x) * 1.5 + 0.5 * x));
    // With attack 0, framesOf gives 0, no frame is below it, and rise stays 1 without dividing by
    // zero.
    const double rise = int(i) < attack ? double(i) / double(attack) : 1.0;
    b[i] = coloured * amp.next() * rise;
  }
  return b;
}

Buffer tom(double hz, double decay, double seconds, uint64_t seed) {
  Buffer b(size_t(framesOf(seconds)));
  Oscillator body;
  Noise noise(seed);
  Svf stick;
  stick.set(2200.0, 0.7);
  Decay pitch(timeConstantFactor(0.045)), amp(decayFactor(decay)), hit(timeConstantFactor(0.008));
  const Saturator sat(1.4);
  for (double& out : b) {
    // The pitch starts at 1.5 x hz and falls toward hz with a 45 ms time constant.
    body.setFrequency(hz * (1.0 + 0.5 * pitch.next()));
    out = sat(body.sine() * amp.next() + 0.2 * stick.low(noise.next()) * hit.next());
  }
  return b;
}

Buffer rimshot(uint64_t seed) {
  Buffer b(size_t(framesOf(0.1)));
  Oscillator a, c;
  a.setFrequency(468.0);
  c.setFrequency(1655.0);
  Noise noise(seed);
  Svf band;
  band.set(2600.0, 2.0);
  Decay amp(decayFactor(0.045)), snap(timeConstantFactor(0.002));
  const Saturator sat(2.5);
  for (double& out : b) {
    const double tone = 0.5 * a.sine() + 0.6 * c.sine();
    // amp multiplies the tone and the snap together, so the whole click dies within the 45 ms
    // decay.
    out = sat((tone + 0.9 * band.band(noise.next()) * snap.next()) * amp.next());
  }
  return b;
}

Buffer cowbell() {
  Buffer b(size_t(framesOf(0.45)));
  Oscillator a, c;
  a.setFrequency(562.0);
  c.setFrequency(837.0);
  Svf band, hp;
  band.set(920.0, 1.8);
  hp.set(320.0, 0.7);
  Decay fast(timeConstantFactor(0.012)), slow(decayFactor(0.38));
  for (double& out : b) {
    const double x = 0.5 * (a.pulse() + c.pulse());
    // The envelope starts at 1, with 0.7 on the 12 ms decay and 0.3 on the slow one.
    out = hp.high(band.band(x) * 1.2 + 0.25 * x) * (0.7 * fast.next() + 0.3 * slow.next());
  }
  return b;
}

Buffer shaker(uint64_t seed) {
  Buffer b(size_t(framesOf(0.2)));
  Noise noise(seed);
  Svf hp, band;
  hp.set(4200.0, 0.7);
  band.set(8000.0, 0.9);
  const int rise = framesOf(0.028);
  Decay amp(decayFactor(0.13));
  for (size_t i = 0; i < b.size(); ++i) {
    const double n = noise.next();
    const double x = hp.high(n) + 0.7 * band.band(n);
    double env;
    // A squared rise over framesOf(0.028) = 1235 frames. The decay starts at 1 only after the
    // rise, so the envelope joins it without a jump.
    if (int(i) < rise) {
      const double r = double(i) / double(rise);
      env = r * r;
    } else {
      env = amp.next();
    }
    b[i] = x * env;
  }
  return b;
}

Buffer conga(double hz, double decay, uint64_t seed) {
  // The buffer is 50 ms longer than the decay, e.g. 0.22 + 0.05 s = 12789 frames.
  Buffer b(size_t(framesOf(decay + 0.05)));
  Oscillator body;
  Noise noise(seed);
  Svf slap;
  slap.set(1900.0, 1.2);
  Decay pitch(timeConstantFactor(0.018)), amp(decayFactor(decay)), hand(timeConstantFactor(0.005));
  for (double& out : b) {
    body.setFrequency(hz * (1.0 + 0.14 * pitch.next()));
    out = body.sine() * amp.next() + 0.35 * slap.band(noise.next()) * hand.next();
  }
  return b;
}

Buffer claves() {
  Buffer b(size_t(framesOf(0.12)));
  Oscillator a, c;
  a.setFrequency(2480.0);
  c.setFrequency(5120.0);
  Decay amp(decayFactor(0.08)), upper(decayFactor(0.03));
  // The upper partial has its own 30 ms decay on top of the shared amp, so it fades first.
  for (double& out : b) out = (a.sine() + 0.3 * c.sine() * upper.next()) * amp.next();
  return b;
}

Buffer blip(double hz) {
  Buffer b(size_t(framesOf(0.2)));
  double carrier = 0.0, modulator = 0.0;
  Decay index(timeConstantFactor(0.03)), amp(decayFactor(0.18));
  for (double& out : b) {
    // Phase modulation; the index (in radians) falls quickly, so the blip turns from bright
    // to pure.
    const double m = 3.0 * index.next() * sinTurns(modulator) / (2.0 * kPi);
    out = sinTurns(carrier + m) * amp.next();
    carrier += hz / kRate;
    modulator += 2.0 * hz / kRate;
    // Both phases only grow, so subtracting the integer part keeps them in [0, 1) exactly like
    // floor.
    carrier -= double(int(carrier));
    modulator -= double(int(modulator));
  }
  return b;
}

Buffer zap() {
  Buffer b(size_t(framesOf(0.3)));
  Oscillator osc;
  Decay pitch(timeConstantFactor(0.025)), amp(decayFactor(0.3));
  for (double& out : b) {
    // The sweep starts at 2410 Hz and falls toward 110 Hz with a 25 ms time constant.
    osc.setFrequency(110.0 + 2300.0 * pitch.next());
    out = osc.sine() * amp.next();
  }
  return b;
}

}  // namespace vortel::sound
