#pragma once
// Drum and percussion one-shots in the manner of analogue drum machines: sines with a falling
// pitch for kicks and toms, filtered noise for snares, claps and shakers, clusters of square
// waves at inharmonic frequencies for hi-hats, cymbals and the cowbell. Each function returns
// the raw sound (unscaled, with its natural tail); the bank finishes it.
#include "sound/Dsp.h"

namespace vortel::sound {

struct KickParams {
  double startHz;   ///< pitch at the attack
  double endHz;     ///< pitch the body settles on
  double pitchTime; ///< time constant of the pitch fall, seconds
  double decay;     ///< seconds for the body to fall by 60 dB
  double click;     ///< level of the noise click at the attack
  double drive;     ///< saturation amount, 1 = gentle
  double seconds;   ///< length before trimming
};
Buffer kick(const KickParams& k, uint64_t seed);

struct SnareParams {
  double toneHz;      ///< lower drum-head mode (the upper one sits at 1.78 x)
  double toneDecay;   ///< seconds to -60 dB
  double noiseDecay;  ///< seconds to -60 dB
  double noiseHighPass;
  double noiseBandHz;  ///< centre of the noise's presence peak
  double toneLevel, noiseLevel;
  double drive;
  double seconds;
};
Buffer snare(const SnareParams& s, uint64_t seed);

/// Noise in a few quick bursts, then a tail; `tail` seconds to -60 dB.
Buffer clap(double bandHz, double tail, double seconds, uint64_t seed);

struct MetalParams {
  double pitch;       ///< scales the six oscillator frequencies
  double highPass;    ///< Hz
  double bandHz;      ///< centre of the band-pass that shapes the colour
  double decay;       ///< seconds to -60 dB
  double noiseLevel;  ///< white noise mixed under the cluster
  double attack;      ///< seconds
  double seconds;
};
/// Hi-hats, ride and crash: six square waves at inharmonic frequencies, filtered.
Buffer metal(const MetalParams& m, uint64_t seed);

/// A tom: a sine falling from 1.5 x its pitch, with a little noise on the attack.
Buffer tom(double hz, double decay, double seconds, uint64_t seed);
/// A short, hard rim click.
Buffer rimshot(uint64_t seed);
/// Two square waves through a band-pass, with a fast and a slow decay.
Buffer cowbell();
/// High noise that swells and fades.
Buffer shaker(uint64_t seed);
/// A hand drum: sine with a small pitch drop and a slap of noise.
Buffer conga(double hz, double decay, uint64_t seed);
/// A woodblock-like click of two high partials.
Buffer claves();
/// A short frequency-modulated blip.
Buffer blip(double hz);
/// A fast downward pitch sweep.
Buffer zap();

}  // namespace vortel::sound
