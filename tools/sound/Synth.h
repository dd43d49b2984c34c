#pragma once
// Pitched instrument sounds (the bass and lead patches the bassline sequencer plays at note
// pitches) and the longer effect sounds (pad, risers, sweeps, impact). Raw, unscaled sound; the
// bank finishes it.
#include "sound/Dsp.h"

namespace vortel::sound {

/// Pitch of note 36 for the bass patches (C two octaves below middle C) and for the lead and
/// stab patches (C one octave below middle C), in Hz.
constexpr double kBassRootHz = 65.40639132514966;
constexpr double kLeadRootHz = 130.8127826502993;

enum class Wave { Saw, Square };

struct AcidParams {
  Wave wave;
  double cutoffStart;  ///< Hz at the attack
  double cutoffEnd;    ///< Hz the filter closes to
  double filterTime;   ///< time constant of the filter envelope, seconds
  double resonance;    ///< filter q
  double decay;        ///< seconds to -60 dB
  double drive;
  double seconds;
};
/// A single oscillator through a resonant low-pass that closes after the attack.
Buffer acidBass(const AcidParams& a);
/// Sine with a touch of second harmonic and gentle saturation.
Buffer subBass();
/// Saw and square with a fast filter pluck.
Buffer pluckBass();
/// Two detuned saws and a square, bright attack, short.
Buffer shortLead();
/// Three detuned saws with a filter snap, for chord stabs.
Buffer stab();

/// A minor-ninth chord on A, slow attack and release, gently moving filter.
Buffer padChord(uint64_t seed);
/// Noise and a saw rising together over `seconds`.
Buffer riser(double seconds, uint64_t seed);
/// A falling tone and noise.
Buffer downSweep(uint64_t seed);
/// Noise through a resonant band-pass that sweeps up and back down.
Buffer noiseSweep(double seconds, uint64_t seed);
/// A deep boom with a burst of noise and a long fade.
Buffer impact(uint64_t seed);

}  // namespace vortel::sound
