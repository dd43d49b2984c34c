#include "core/generators/VoiceKernel.h"

#include "core/engine/BlockKernel.h"

namespace vortel::voicekernel {

SteadyKernel steadyKernel() {
  static const SteadyKernel kernel = blockkernel::processorHasAvx2() ? mixSteadyAvx2 : nullptr;
  return kernel;
}

ReadsKernel readsKernel() {
  static const ReadsKernel kernel = blockkernel::processorHasAvx2() ? mixReadsAvx2 : nullptr;
  return kernel;
}

}  // namespace vortel::voicekernel
