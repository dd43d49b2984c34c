#pragma once
// The DRoX and SWooN editors' live previews as sources for the block request. The editor owns
// the engine and its working pattern; it sets the player's preview while its preview runs and
// changes the pattern under the engine lock, which the block request also holds while filling.
#include "audio/Player.h"
#include "core/generators/drox/DroxEngine.h"
#include "core/generators/swoon/SwoonEngine.h"

namespace vortel {

class DroxPreview final : public PreviewSource {
 public:
  explicit DroxPreview(TDroxEngine& engine) : engine_(engine) {}
  void previewFill(int16_t* interleavedStereo, int frames) noexcept override {
    engine_.DroxPreviewFill(interleavedStereo, frames);
  }

 private:
  TDroxEngine& engine_;
};

class SwoonPreview final : public PreviewSource {
 public:
  explicit SwoonPreview(TSwoonEngine& engine) : engine_(engine) {}
  void previewFill(int16_t* interleavedStereo, int frames) noexcept override {
    engine_.SwoonPreviewFill(interleavedStereo, frames);
  }

 private:
  TSwoonEngine& engine_;
};

}  // namespace vortel
