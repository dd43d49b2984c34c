#pragma once
// The channel-pair mixer: level curves of a pair's two channels over a measure, and the
// reference rendering of one pair frame (sample read, drive, level, gate fade, filter, pan).
#include <cstdint>

#include "core/engine/Overdrive.h"
#include "core/engine/Voice.h"
#include "core/song/Records.h"

namespace vortel {

constexpr int kMinMixMode = -1;  ///< custom levels from the pair record
constexpr int kMaxMixMode = 7;

struct PairMixerState {
  /// Ramp on: per-frame increments added to the levels every frame.
  /// Ramp off: levels loaded at the first frame of each step.
  double tableA[kSteps] = {};
  double tableB[kSteps] = {};
  double levelA = 0.0;
  double levelB = 0.0;
  bool ramp = true;
};

/// Fills the state for `mode` from the volumes (and, for mode -1, the custom levels) of pair
/// `pair` of `pattern`. Returns false and leaves the state as it was for a mode outside -1..7.
/// Thread: whoever owns the state. Allocates: no.
bool setupPairMixer(PairMixerState& m, const TPattern& pattern, int pair, int mode,
                    int32_t samplesPerPattern);

/// The level update after both channels of a frame: ramp on adds the step's increments and holds
/// each level to 0..1; ramp off loads the step's levels on the first frame of the step only.
inline void updatePairLevels(PairMixerState& m, int step, bool firstFrameOfStep) {
  if (m.ramp) {
    double a = m.levelA + m.tableA[step];
    double b = m.levelB + m.tableB[step];
    a = a > 0.0 ? a : 0.0;
    a = a < 1.0 ? a : 1.0;
    b = b > 0.0 ? b : 0.0;
    b = b < 1.0 ? b : 1.0;
    m.levelA = a;
    m.levelB = b;
  } else if (firstFrameOfStep) {
    m.levelA = m.tableA[step];
    m.levelB = m.tableB[step];
  }
}

struct PairOutput {
  int32_t left = 0;
  int32_t right = 0;
};

/// One frame of one channel at `level`: advances the position when the channel plays at this
/// step and, when a sample is read, returns its panned contributions. Straightforward reference
/// of the frame path; the block renderer reproduces it exactly.
PairOutput renderVoice(ChannelVoice& v, double level, int step, const OverdriveCurves& curves);

/// One frame of a pair: channel A, channel B, then the level update.
/// Thread: audio (caller holds the engine lock). Allocates: no.
inline PairOutput renderPair(ChannelVoice& a, ChannelVoice& b, PairMixerState& m, int step,
                             bool firstFrameOfStep, const OverdriveCurves& curves) {
  const PairOutput oa = renderVoice(a, m.levelA, step, curves);
  const PairOutput ob = renderVoice(b, m.levelB, step, curves);
  updatePairLevels(m, step, firstFrameOfStep);
  return {oa.left + ob.left, oa.right + ob.right};
}

}  // namespace vortel
