#include "core/generators/VoiceKernel.h"

#include "core/engine/BlockKernel.h"

namespace vortel::voicekernel {

SteadyKernel steadyKernel() {
  static const SteadyKernel kernel = blockkernel::processorHasAvx2() ? mixSteadyAvx2 : nullptr;
  return kernel;
}

}  // namespace vortel::voicekernel
