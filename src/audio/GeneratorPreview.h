#pragma once
// The DRoX and SWooN editors' live previews as sources for the block request. The editor owns
// the engine and its working pattern; it sets the player's preview while its preview runs and
// changes the pattern under the engine lock, which the block request also holds while filling.
#include "audio/Player.h"
#include "core/generators/drox/DroxEngine.h"
#include "core/generators/swoon/SwoonEngine.h"

namespace vortel {

template <class Engine, void (Engine::*Fill)(int16_t*, int)>
class GeneratorPreview final : public PreviewSource {
 public:
  explicit GeneratorPreview(Engine& engine) : engine_(engine) {}
  void previewFill(int16_t* interleavedStereo, int frames) noexcept override {
    (engine_.*Fill)(interleavedStereo, frames);
  }

 private:
  Engine& engine_;
};

using DroxPreview = GeneratorPreview<TDroxEngine, &TDroxEngine::DroxPreviewFill>;
using SwoonPreview = GeneratorPreview<TSwoonEngine, &TSwoonEngine::SwoonPreviewFill>;

}  // namespace vortel
