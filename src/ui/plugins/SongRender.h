#pragma once
// The progress window of "Render/export song" (`songrender`, "Rendering song..."): the gauge
// `progressGauge` and a Cancel button (`cancelBtn`) that asks the render to stop at its next
// block. Shown application-modal while the render runs on the UI thread, which processes events
// once per block so that the window stays painted and Cancel can be pressed.
//
// Thread: UI.
#include <QDialog>
#include <atomic>

class QProgressBar;

namespace vortel::ui {

class SongRender : public QDialog {
  Q_OBJECT
 public:
  explicit SongRender(QWidget* parent);

  /// Shows the window at 0 per cent with the hourglass cursor and clears the cancel request.
  void begin();
  /// Shows `percent` and lets the window paint and take the Cancel click.
  void progress(int percent);
  /// Hides the window and restores the cursor.
  void end();

  int percent() const;
  /// Set by Cancel; the render reads it once per block.
  const std::atomic<bool>& cancelRequested() const { return cancel_; }
  void cancelBtnClick() { cancel_ = true; }

 private:
  QProgressBar* progressGauge_;
  std::atomic<bool> cancel_{false};
};

}  // namespace vortel::ui
