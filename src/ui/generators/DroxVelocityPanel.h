#pragma once
// The DRoX editor's `velocity_panel` (`velocity_img`, `velocity_slider`, `pitch_slider`,
// `pitch_btn`) and the `klavier` panel with the `klavierBox` note list that `pitch_btn` lays
// over it. The panel only reports what the user sets; the editor writes it into the selected
// cell. Releasing the mouse on `velocity_img` or on either slider closes the panel together
// with the note list.
//
// Thread: UI.
#include <QFrame>

class QLabel;
class QListWidget;

namespace vortel::ui {

class DragHandle;

class DroxVelocityPanel : public QFrame {
  Q_OBJECT
 public:
  /// Note names of `klavierBox` after "- - -": "C 1", "C# 1" ... "B 3".
  static constexpr int kNotes = 36;

  /// Created hidden, as a child of the editor form.
  explicit DroxVelocityPanel(QWidget* form);

  /// Shows the panel at `at` with the sliders placed for a cell of this velocity and pitch.
  void open(const QPoint& at, int velocity, double pitch);
  /// Hides the panel and the note list; closed().
  void closePanel();
  /// `pitch_btn`: opens the note list over the panel at "- - -", or closes both.
  void togglePitchList();

 Q_SIGNALS:
  /// round((left - 5) / 57 x 100) held to 0..100.
  void velocityMoved(int velocity);
  /// (left - 5) / 22 held to 0..2.
  void pitchMoved(double pitch);
  /// Row k >= 1 of the note list: semitone k + 23.
  void noteChosen(double pitch);
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* velocityImg_;
  DragHandle *velocitySlider_, *pitchSlider_;
  QLabel* pitchBtn_;
  QFrame* klavier_;
  QListWidget* klavierBox_;
};

}  // namespace vortel::ui
