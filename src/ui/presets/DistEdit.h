#pragma once
// The "Distortion Curve Editor" (`DistEdit`): the drive curve of one channel, 129 amounts 0..63
// drawn as 17 control points with straight segments, and the drive-curve presets ("Carve.dat").
// Dragging on the curve sets the point under the mouse and redraws its segment; the release
// straightens every segment. "Flat distortion level:" (`distBar`) and "Clean", "Medium",
// "Maximum" make the curve flat.
//
// Thread: UI. Every change of the live block is written under the engine lock.
#include <QDialog>
#include <mutex>

#include "ui/presets/PresetFiles.h"

class QSlider;

namespace vortel::ui {

class PresetPanel;

class DistEdit : public QDialog {
  Q_OBJECT
 public:
  DistEdit(TDistortionCurve& live, std::mutex& engineLock, PresetList<TDistortionCurve>& presets,
           const std::string& folder, QWidget* parent);

  PresetPanel& presetPanel() const { return *panel_; }

 public Q_SLOTS:
  /// The mouse at (x, y) on the curve view with the left button held.
  void dragTo(int x, int y);
  /// The mouse released on the curve view.
  void releaseView();
  /// Every amount becomes `level`, the curve "Simple Distortion"; the bar moves there.
  void setFlat(int level);

 private:
  TDistortionCurve& live_;
  std::mutex& lock_;
  QWidget* view_;
  QSlider* distBar_;
  PresetPanel* panel_;
};

}  // namespace vortel::ui
