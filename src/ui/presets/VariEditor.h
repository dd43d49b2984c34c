#pragma once
// The "Variator designer" (`VariEditor`): the 16 slices of a loop and the slice each sixteenth
// step plays. It shows the sample as it is ("Original sample") and as the variator plays it
// ("Result sample"); each step button `seg1` .. `seg16` carries the picture of its slice, and
// pressing one opens a strip of the 16 slices to drag along. "Random" and "Default" reset the
// order; the variator presets live in "Variator.dat".
//
// Thread: UI. Every change of the live block is written under the engine lock.
#include <QDialog>
#include <QPixmap>
#include <array>
#include <mutex>
#include <vector>

#include "ui/presets/EditorMath.h"
#include "ui/presets/PresetFiles.h"

class QLabel;

namespace vortel::ui {

class PresetPanel;

class VariEditor : public QDialog {
  Q_OBJECT
 public:
  /// `audio` and `length` (frames, as the engine counts them) describe the channel's sample.
  VariEditor(TVariatorSettings& live, std::mutex& engineLock, const std::vector<int16_t>& audio, int32_t length,
             PresetList<TVariatorSettings>& presets, const std::string& folder, QWidget* parent);

  /// True when the sample can be shown: it has audio and more than 400 frames.
  static bool canEdit(const std::vector<int16_t>& audio, int32_t length) {
    return !audio.empty() && length > kVariatorMinLength;
  }

  /// Where "Random" takes its 16 slices from (tests give a fixed sequence).
  void setSliceDraw(SliceDraw draw) { draw_ = std::move(draw); }
  PresetPanel& presetPanel() const { return *panel_; }
  /// The slice framed white in the strip while a step is being chosen.
  int framedSlice() const { return framed_; }

  const TVariatorSettings& block() const { return live_; }
  /// Lines of the 25-pixel box that shows slice `slice` (empty for a slice outside 0..15).
  std::vector<int> sliceLines(int32_t slice) const;
  /// The small picture of a slice for the step buttons and the strip (empty outside 0..15).
  const QPixmap& slicePicture(int32_t slice) const {
    return isDrawableSlice(slice) ? slicePictures_[size_t(slice)] : emptyPicture_;
  }
  int pressedStep() const { return pressedStep_; }

 public Q_SLOTS:
  /// A step button (0..15) pressed: the slice strip appears with the step's slice framed.
  void pressStep(int step);
  /// The mouse at x (strip coordinates) while a step is pressed.
  void dragStrip(int x);
  /// The release: the framed slice becomes the step's slice.
  void releaseStrip();
  void randomOrder();
  void defaultOrder();

 private:
  void makeSlicePictures();
  void redraw();

  TVariatorSettings& live_;
  std::mutex& lock_;
  const std::vector<int16_t>& audio_;
  int32_t length_;
  SliceDraw draw_;
  std::array<QPixmap, 16> slicePictures_;
  QPixmap emptyPicture_;
  QWidget* result_;
  std::array<QWidget*, 16> seg_{};
  QWidget* strip_;
  PresetPanel* panel_;
  int pressedStep_ = -1;
  int32_t framed_ = 0;
};

}  // namespace vortel::ui
