#pragma once
// `DRoX`: the drum pattern editor. It edits a working copy of one DRoX block: the patch sample
// of each of the 8 tracks (labels `s1`..`s8` with `samplePop`), the 32 x 8 `Grid` of hits with
// per-step velocity and pitch (`velocity_panel` with the `klavier` note list), per-track volume
// (`sl1`..`sl8`) and overdrive switch (`di1`..`di8`), the `tempoKnob`, `shuffleKnob` and
// `distKnob` with `tempoBox` and `shuffleBox`, and the delay (`amount_slider`, `feedback_slider`,
// `steps_slider`). The pattern is heard live through its own engine while preview runs; edits
// reach it under the engine lock at the track's next hit (grid, velocity, pitch, sample,
// overdrive switch), from the next step (tempo, shuffle, delay amount) or at once (volume,
// overdrive curve, delay time and feedback).
//
// Opened through the entry procedures of GeneratorEntry.h. Thread: UI.
#include <array>
#include <memory>

#include "audio/GeneratorPreview.h"
#include "ui/generators/GeneratorEditorBase.h"

class QLineEdit;

namespace vortel::ui {

class DragHandle;
class DroxGrid;
class DroxVelocityPanel;
class ImageButton;
class Knob;

class DroxBox : public GeneratorEditorBase {
  Q_OBJECT
 public:
  using Pattern = TDroxPattern;
  static constexpr TSampleKind kKind = skDroxPattern;
  static constexpr const char* kNamePrefix = "DRoX ";
  static Pattern& block(Project& p, int b) { return (*p.drox)[size_t(b)]; }
  static int firstFreeBlock(const Project& p) { return p.firstFreeDroxBlock(); }
  static void defaultPattern(Pattern& p) { DroxDefaultPattern(p); }

  /// The form shown on a working copy of `block`: the backup keeps the block as it is, the
  /// working pattern is marked in use, track 0 selected, last velocity 90.
  DroxBox(MainWindow& main, const TDroxPattern& block);
  ~DroxBox() override;

  const TDroxPattern& working() const { return working_; }
  void restoreBackup() override;
  std::vector<int16_t> renderPattern() override;

  int selectedStep() const { return selStep_; }
  int selectedTrack() const { return selTrack_; }
  int lastVelocity() const { return lastVelocity_; }

 public Q_SLOTS:
  /// A click on `Grid`: left toggles a hit, right opens the velocity panel for the cell.
  void gridCellClicked(int step, int track, Qt::MouseButton button);
  /// A left click on a track label: selects the track and opens `samplePop` at `globalPos`.
  void trackLabelClicked(int track, const QPoint& globalPos);
  /// `di1`..`di8`.
  void toggleDistort(int track);

 protected:
  void resetPreview() override;
  PreviewSource& previewSource() override { return preview_; }
  void assignSample(int slot) override;
  void sampleDeleted(SlotIndex k) noexcept override;
  void sampleReplaced(SlotIndex k) noexcept override;
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildVelocityPanel();
  void openVelocityPanel(int step, int track);
  void setVelocity(int velocity);
  void setPitch(double pitch);
  void refreshTrack(int t);

  TDroxPattern working_, backup_;
  std::unique_ptr<TDroxEngine> engine_;
  DroxPreview preview_;

  int selStep_ = 0, selTrack_ = 0;
  int lastVelocity_ = 90;
  double newHitPitch_ = 1.0;

  DroxGrid* grid_ = nullptr;
  std::array<QLabel*, kDroxTracks> labels_{};
  std::array<DragHandle*, kDroxTracks> volume_{};
  std::array<QLabel*, kDroxTracks> distort_{};
  Knob *tempoKnob_ = nullptr, *shuffleKnob_ = nullptr, *distKnob_ = nullptr;
  QLineEdit *tempoBox_ = nullptr, *shuffleBox_ = nullptr;
  DragHandle *amount_ = nullptr, *feedback_ = nullptr, *steps_ = nullptr;
  DroxVelocityPanel* velocityPanel_ = nullptr;
};

}  // namespace vortel::ui
