#pragma once
// The pitch dialog (`pitchForm`, "Pitch a stream"): edits a copy of a channel's pitch factor
// with the grip on the track `richel` (left half 0..1, right half 1..5), the note list
// `klavierBox` and the length list `timeBox` ("Fit into..."). While the edit pattern is the one
// playing, the sounding channel follows every change at once; the caller stores the copy on OK
// and the old value otherwise.
//
// Thread: UI. The engine update holds the engine lock for the call only.
#include <QDialog>

class QComboBox;
class QLabel;

namespace vortel::ui {

class MainWindow;

class PitchForm : public QDialog {
  Q_OBJECT
 public:
  /// Track geometry: left and right limit of the grip, half width and centre.
  static constexpr int kLeft = 16, kRight = 316, kHalf = 150, kMiddle = kLeft + kHalf;

  /// Grip position of `factor`, held to kLeft..kRight.
  static int positionOf(double factor);
  /// Factor at grip position `x` (kLeft + 1..kRight).
  static double factorAt(int x);

  /// Edits `factor` for channel `channel` of the edit pattern, which plays sample `slot`.
  PitchForm(MainWindow& main, double& factor, int channel, int slot);

  /// The grip dragged to `x` (held to kLeft + 1..kRight).
  void dragGrip(int x);
  int gripX() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void noteChosen(int entry);
  void lengthChosen(int entry);
  /// A new factor from a list: the engine, the grip and the labels follow.
  void setFactor(double factor);
  void tellEngine();
  void showLabels();

  MainWindow& main_;
  double& factor_;
  int channel_;
  int32_t length_ = 0;
  int rate_ = 0;
  int32_t framesPerMeasure_ = 1;
  QLabel* grip_;
  QLabel* factorLabel_;
  QLabel* durationLabel_;
  QLabel* measureLabel_;
  QComboBox* klavierBox_;
  QComboBox* timeBox_;
  int pressOffset_ = -1;
};

}  // namespace vortel::ui
