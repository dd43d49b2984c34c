/*
 * Runs a modal progress window around ComputePrerender. Showing the window starts a one-shot
 * timer. Its tick launches a worker thread that computes the result and reports progress. The
 * worker's computed signal, delivered on the UI thread, has finish join the thread, apply the
 * result and accept, which ends the exec in run.
 */
#include "ui/generators/Prerender.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "core/session/Session.h"
#include "ui/generators/DroxGrid.h"

namespace vortel::ui {

Prerender::Prerender(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("prerender");
  setWindowTitle("DRoX / SWooN");
  // Without a close-button hint the title bar offers no close; reject is also overridden to do
  // nothing.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFixedSize(260, 64);

  label1_ = new QLabel("Pre-rendering patterns... hold on a sec...", this);
  label1_->setObjectName("Label1");
  label1_->setGeometry(10, 8, 240, 16);
  progressGauge_ = new QProgressBar(this);
  progressGauge_->setObjectName("progressGauge");
  progressGauge_->setGeometry(10, 32, 240, 16);
  progressGauge_->setRange(0, 100);
  progressGauge_->setValue(0);
  progressGauge_->setTextVisible(false);
  progressGauge_->setStyleSheet(QString("QProgressBar { background: %1; border: none; }"
                                        " QProgressBar::chunk { background: %2; }")
                                    .arg(windowsColour(10086557).name(), windowsColour(4874571).name()));
  startTimer_ = new QTimer(this);
  startTimer_->setObjectName("startTimer");
  startTimer_->setInterval(120);
  connect(startTimer_, &QTimer::timeout, this, &Prerender::startTimerTick);
  // Both signals are emitted off the UI thread; queued delivery runs the gauge update and finish
  // on the UI thread.
  connect(this, &Prerender::progressed, progressGauge_, &QProgressBar::setValue, Qt::QueuedConnection);
  connect(this, &Prerender::computed, this, &Prerender::finish, Qt::QueuedConnection);
}

Prerender::~Prerender() {
  if (worker_.joinable()) worker_.join();
}

int Prerender::run() {
  applied_ = 0;
  progressGauge_->setValue(0);
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  exec();
  return applied_;
}

void Prerender::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  startTimer_->start();
}

void Prerender::startTimerTick() {
  startTimer_->stop();
  // No second worker is started while one has not yet been joined.
  if (worker_.joinable()) return;
  error_ = nullptr;
  worker_ = std::thread([this] {
    try {
      result_ = ComputePrerender(session_.project(), [this](int percent) { Q_EMIT progressed(percent); });
    } catch (...) {
      error_ = std::current_exception();  // out of memory: the slots keep what they had
    }
    // Emitted on success and failure alike, so finish always runs and the window always closes.
    Q_EMIT computed();
  });
}

void Prerender::finish() {
  worker_.join();
  // On failure nothing is applied and run returns 0. result_ is reset either way to drop the
  // computed data.
  if (!error_) applied_ = session_.applyPrerender(std::move(result_));
  result_ = {};
  accept();
}

}  // namespace vortel::ui
