#pragma once
// The last stage of a run of frames, shared by both pattern generators: the delay send and
// return, headroom and saturation. Called by the engines' mixRun only. Allocates: no.
#include <cstdint>

#include "core/base/Numbers.h"
#include "core/engine/Delay.h"
#include "core/generators/VoiceKernel.h"

namespace vortel {

/// out[k] = the voices' sum mix[k] plus the delay's output for the input round(mix[k] x send),
/// divided by 3 (headroom for eight voices; truncating toward zero) and saturated, for k in
/// [0, n).
inline void generatorOutput(const int32_t* mix, int n, double sendFactor, TDelay& delay, int16_t* out) {
  if (sendFactor == 0.0 && delay.silent()) {
    // Nothing sent into a line that holds nothing: it would return and store only zeros.
    delay.Skip(n);
    for (int k = 0; k < n; ++k) out[k] = ClipSample(long(mix[k] / 3));
    return;
  }
  if (const voicekernel::OutputKernel kernel = voicekernel::outputKernel()) {
    const double feedback = delay.feedback();
    delay.ProcessStretches(
        n, [&](int32_t* cells, int k, int m) { kernel(mix + k, cells, m, sendFactor, feedback, out + k); });
    return;
  }
  for (int k = 0; k < n; ++k) {
    int64_t sum = mix[k];
    const long send = roundHalfEven(double(sum) * sendFactor);
    sum += delay.Process(int32_t(send));
    sum /= 3;
    out[k] = ClipSample(long(sum));
  }
}

}  // namespace vortel
