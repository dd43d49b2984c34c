#pragma once
// `prerender` ("DRoX / SWooN"): the small modal window shown while every DRoX and SWooN pattern
// in use is rendered back into its slot, after "Open song" and on "Refresh DRoX / SWooN".
// Once shown, its 120 ms `startTimer` lets it paint before the work starts; the first tick
// renders the patterns on worker threads (the project is only read, so the song may play on),
// the gauge following their progress, and then puts the new audio into the slots under the
// engine lock and closes.
//
// Thread: UI.
#include <QDialog>
#include <exception>
#include <thread>

#include "core/generators/Prerender.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace vortel {
class Session;
}

namespace vortel::ui {

class Prerender : public QDialog {
  Q_OBJECT
 public:
  Prerender(Session& session, QWidget* parent);
  ~Prerender() override;

  /// Shows the window modally until the prerender is done. Returns the number of slots updated.
  int run();

  QProgressBar* gauge() const { return progressGauge_; }

 Q_SIGNALS:
  /// Progress in percent; emitted on the worker threads, delivered to the gauge queued.
  void progressed(int percent);
  /// The renders are done (emitted on the worker thread).
  void computed();

 public Q_SLOTS:
  /// Escape and the window manager's close do nothing: the window closes itself once the new
  /// audio is in place, so that no render is left behind unapplied.
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void startTimerTick();
  void finish();

  Session& session_;
  QLabel* label1_;
  QProgressBar* progressGauge_;
  QTimer* startTimer_;
  std::thread worker_;
  PrerenderResult result_;
  std::exception_ptr error_;
  int applied_ = 0;
};

}  // namespace vortel::ui
