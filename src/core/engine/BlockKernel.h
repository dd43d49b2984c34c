#pragma once
// Interface between the sequencer and the block kernels. The kernels are compiled twice, once
// for the baseline instruction set and once with AVX2 (BlockKernelAvx2.cpp, built with -mavx2
// and only called when the processor has it); they share nothing but these plain structs, so no
// inline function compiled for AVX2 can end up in code that runs on any processor.
#include <cstdint>

namespace vortel::blockkernel {

constexpr int kLanes = 12;  ///< channels; pair p is lanes 2p (A) and 2p + 1 (B)
constexpr int kMaxFrames = 1024;

/// One channel's configuration for a run of frames (nothing of it changes during the run).
struct LaneConfig {
  const int16_t* data;   ///< never null
  const int16_t* drive;  ///< signed drive curve (OverdriveSignedCurve), null: no drive stage
  double rate;
  double readLength;  ///< frames that may be read
  double k, f, feedback;  ///< filter coefficients
  double gainL, gainR;
  double increment;  ///< ramp increment of the pair's level for this lane, per frame
  double send;       ///< delay send factor of the pair
  bool on;           ///< active and at or after its start step
  bool filterOn;     ///< not bypassed
  bool ramp;         ///< the pair's levels ramp (mixer modes -1..4)
};

/// What changes frame by frame.
struct LaneState {
  double position;
  double level;  ///< the pair mixer's current level for this lane
  double b0, b1;
  int32_t fade;
};

/// Per-frame sums of the six pairs: dry left and right, rounded sends left and right.
struct alignas(16) FrameSums {
  double dryL, dryR, sendL, sendR;
};

/// Renders `frames` (1..kMaxFrames) frames of all lanes into `sums`, updating `state`.
/// Bit-identical to renderPair frame by frame (levels: the per-frame ramp only).
using RunKernel = void (*)(const LaneConfig* config, LaneState* state, int frames, FrameSums* sums);

void renderRunSse2(const LaneConfig* config, LaneState* state, int frames, FrameSums* sums);
void renderRunAvx2(const LaneConfig* config, LaneState* state, int frames, FrameSums* sums);

/// Whether this processor runs the AVX2 kernel.
bool processorHasAvx2();

}  // namespace vortel::blockkernel
