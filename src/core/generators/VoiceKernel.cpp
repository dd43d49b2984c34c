/*
 * Chooses each AVX2 kernel once, on the first call, when the processor has AVX2; otherwise returns
 * null and callers use the scalar loops.
 */
#include "core/generators/VoiceKernel.h"

#include "core/engine/BlockKernel.h"

namespace vortel::voicekernel {

SteadyKernel steadyKernel() {
  static const SteadyKernel kernel = blockkernel::processorHasAvx2() ? mixSteadyAvx2 : nullptr;
  return kernel;
}

OutputKernel outputKernel() {
  static const OutputKernel kernel = blockkernel::processorHasAvx2() ? outputAvx2 : nullptr;
  return kernel;
}

}  // namespace vortel::voicekernel
