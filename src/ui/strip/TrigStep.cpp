/*
 * Runs the per-channel trigger step dialog by keeping two combo boxes and one channel record in
 * step. showSteps copies the record's steps into the boxes, with showing_ set so that the index
 * changes it causes are ignored. A user choice reaches startChanged or stopChanged, which keep the
 * start before a forced end and pass both steps to store. store writes under the engine lock,
 * marks the song changed and calls showSteps again, so the boxes always show what was stored.
 */
#include "ui/strip/TrigStep.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <mutex>

#include "ui/main/MainWindow.h"
#include "ui/strip/StripEngine.h"

namespace vortel::ui {

namespace {
constexpr int kLastStep = 15;  // steps 0..15 stand for sixteenths 1..16
}

TrigStep::TrigStep(MainWindow& main, int channel) : QDialog(&main), main_(main), channel_(channel) {
  setObjectName("Trigger");
  setWindowTitle("Trigger step");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(233, 135);

  auto* startLabel = new QLabel("Start step", this);
  startLabel->setGeometry(12, 10, 100, 16);
  startStep_ = new QComboBox(this);
  startStep_->setObjectName("startStep");
  startStep_->setGeometry(12, 28, 96, 22);
  for (int i = 1; i <= 16; ++i) startStep_->addItem(QString::number(i));
  // Entry index equals the start step, so entry 0 is step 0 and entry 16 is the empty entry.
  startStep_->addItem("");  // a seventeenth, empty entry (step 16)

  auto* stopLabel = new QLabel("End step", this);
  stopLabel->setGeometry(120, 10, 100, 16);
  stopStep_ = new QComboBox(this);
  stopStep_->setObjectName("stopStep");
  stopStep_->setGeometry(120, 28, 101, 22);
  // This entry is index 0, so a stop step s sits at index s + 1 and the stored -1 (no forced end)
  // maps to it.
  stopStep_->addItem("-- no forced end --");
  for (int i = 1; i <= 16; ++i) stopStep_->addItem(QString::number(i));

  auto* resetBtn = new QPushButton("Reset", this);
  resetBtn->setObjectName("resetBtn");
  resetBtn->setGeometry(12, 96, 96, 26);
  auto* done = new QPushButton("Done", this);
  done->setObjectName("doneBtn");
  done->setGeometry(120, 96, 101, 26);
  done->setDefault(true);

  // The handlers are connected only after the lists are filled, so index changes made while
  // filling never reach them.
  connect(startStep_, &QComboBox::currentIndexChanged, this, &TrigStep::startChanged);
  connect(stopStep_, &QComboBox::currentIndexChanged, this, &TrigStep::stopChanged);
  connect(resetBtn, &QPushButton::clicked, this, &TrigStep::reset);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  showSteps();
}

void TrigStep::showSteps() {
  const TChannel& c = editRecord(main_.session())->channels[channel_];
  // Without this guard, each setCurrentIndex would call back into store, which calls showSteps
  // again.
  showing_ = true;
  startStep_->setCurrentIndex(c.triggerStart);  // outside the list: nothing selected
  stopStep_->setCurrentIndex(c.triggerStop + 1);
  showing_ = false;
}

void TrigStep::store(int start, int stop) {
  TChannel& c = editRecord(main_.session())->channels[channel_];
  // Only a real difference is written and marks the song changed, but the boxes are always
  // refreshed so that a step adjusted by the callers shows up.
  if (c.triggerStart != start || c.triggerStop != stop) {
    {
      std::lock_guard lock(main_.session().engineLock());
      c.triggerStart = int8_t(start);
      c.triggerStop = int8_t(stop);
    }
    markChanged(main_.session());
  }
  showSteps();
}

void TrigStep::startChanged(int entry) {
  // An entry of -1 means nothing is selected, which is not a choice to store.
  if (showing_ || entry < 0) return;
  const int stop = editRecord(main_.session())->channels[channel_].triggerStop;
  const int start = entry;
  // For example, with end 5, picking start 7 stores (7, 8), while picking start 15 over end 10
  // stores (15, -1).
  if (stop >= 0 && start >= stop)
    // The end moves one step past the start; from step 15 on there is no step after it, so
    // the forced end is dropped rather than pointing past the list.
    store(start, start < kLastStep ? start + 1 : -1);
  else
    store(start, stop);
}

void TrigStep::stopChanged(int entry) {
  if (showing_ || entry < 0) return;
  const int start = editRecord(main_.session())->channels[channel_].triggerStart;
  // Entry 0 gives stop -1, which skips the ordering check below and keeps the start.
  const int stop = entry - 1;
  // For example, with start 6, picking entry 4 (stop 3) stores (2, 3), and picking stop 0 stores
  // (0, 0).
  if (stop >= 0 && start >= stop)
    store(std::max(0, stop - 1), stop);  // the start never goes below step 0
  else
    store(start, stop);
}

// Going through store means the reset also takes the lock and sets the changed flag.
void TrigStep::reset() { store(0, -1); }

}  // namespace vortel::ui
