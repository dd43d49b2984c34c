/*
 * Progress window driven by the song render: begin resets and shows it, progress updates the gauge
 * and pumps events, and end hides it. The Cancel button only sets the flag that the render reads
 * through cancelRequested.
 */
#include "ui/plugins/SongRender.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

namespace vortel::ui {

SongRender::SongRender(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      progressGauge_(new QProgressBar(this)) {
  setObjectName("songrender");
  setWindowTitle("Rendering song...");
  // Application modality makes the events pumped during the render reach only this window, so the
  // rest of the program takes no input meanwhile.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(280, 78);
  progressGauge_->setObjectName("progressGauge");
  progressGauge_->setGeometry(8, 8, 264, 24);
  progressGauge_->setRange(0, 100);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancelBtn");
  cancel->setGeometry(192, 44, 80, 26);
  connect(cancel, &QPushButton::clicked, this, &SongRender::cancelBtnClick);
}

void SongRender::begin() {
  cancel_ = false;
  progressGauge_->setValue(0);
  show();
  // Paired with the restore in end(); Qt stacks override cursors, so begin and end must be called
  // in pairs.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
}

void SongRender::progress(int percent) {
  // setValue is skipped when the value is unchanged, but events are pumped on every call so a
  // Cancel click is handled at once.
  if (percent != progressGauge_->value()) progressGauge_->setValue(percent);
  QCoreApplication::processEvents();
}

void SongRender::end() {
  QApplication::restoreOverrideCursor();
  hide();
}

int SongRender::percent() const { return progressGauge_->value(); }

}  // namespace vortel::ui
