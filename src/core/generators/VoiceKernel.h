#pragma once
// A pattern generator's steady voices and its output, four frames at a time with AVX2. The kernel
// source (VoiceKernelAvx2.cpp) alone is compiled with -mavx2 and shares nothing with the rest of
// the program but this plain struct, so no AVX2 code can run on a processor without it.
// Called by the DRoX and SWooN mixers. Allocates: no. Thread: any.
#include <cstdint>

namespace vortel::voicekernel {

/// A voice without fade, slide or second layer over a run of frames.
struct SteadyVoice {
  const int16_t* source;  ///< the sample
  const int16_t* drive;   ///< signed overdrive curve (OverdriveSignedCurve), null: no drive
  int32_t endIndex;       ///< the voice stops when its rounded read position reaches this; at
                          ///< most the sample's length - 1
  double position;        ///< read position in source frames; advanced by the frames done
  double increment;
  double gain;
};

/// Adds frame k = 0, 1, ... of each of `count` voices (1..kMaxSteadyVoices) to mix[k], each the
/// source frame at the rounded position (through the drive curve when there is one) times the
/// gain, truncated, exactly as the scalar mixer does, in groups of four frames while all read
/// positions of the group are inside [0, endIndex) for every voice and k < n. Returns the frames
/// done (a multiple of 4), the same for every voice; the caller does the rest. A voice's
/// positions are a chain of additions, one a frame: several voices side by side overlap theirs.
constexpr int kMaxSteadyVoices = 4;
using SteadyKernel = int (*)(SteadyVoice* voices, int count, int32_t* mix, int n);

/// The output of m frames through a stretch of delay cells (see TDelay::ProcessStretches): for
/// each frame the cell y is read, round(y x feedback + round(mix x send)) stored in its place,
/// and (mix + y) / 3 (toward zero), saturated to 16 bits, written to out, exactly as the scalar
/// loop does (32-bit values wrap as there).
using OutputKernel = void (*)(const int32_t* mix, int32_t* cells, int m, double send, double feedback,
                              int16_t* out);

/// The AVX2 kernels when the processor has AVX2, otherwise null (the scalar mixer does all).
SteadyKernel steadyKernel();
OutputKernel outputKernel();

int mixSteadyAvx2(SteadyVoice* voices, int count, int32_t* mix, int n);
void outputAvx2(const int32_t* mix, int32_t* cells, int m, double send, double feedback, int16_t* out);

}  // namespace vortel::voicekernel
