/*
 * Dialog that copies one channel's settings forward: the constructor makes a checkbox per setting
 * group, ticked by default except that the note and shift boxes follow whether the channel's slot
 * holds a measure-kind sample. copy hands copyForward the measureBox index and a function that
 * copies each ticked field of this channel from the source pattern into a target pattern, then
 * accepts.
 */
#include "ui/strip/ChanForward.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/song/SampleTable.h"
#include "ui/main/MainWindow.h"
#include "ui/strip/CopyForward.h"
#include "ui/strip/StripEngine.h"

namespace vortel::ui {

ChanForward::ChanForward(MainWindow& main, int channel) : QDialog(&main), main_(main), channel_(channel) {
  setObjectName("chanFWD");
  setWindowTitle("Copy settings forward");
  setFixedSize(341, 265);
  auto* text = new QLabel(
      "With this function you can copy channel-settings to a number of subsequent measures, to keep volume "
      "levels and distortion settings etc. constant...",
      this);
  text->setWordWrap(true);
  text->setGeometry(12, 8, 317, 48);
  auto* into = new QLabel("Copy settings into the next", this);
  into->setGeometry(12, 62, 170, 20);
  measureBox_ = measureBox(this);
  measureBox_->setGeometry(190, 60, 110, 22);

  const Project& project = main.session().project();
  // The slot is the sample index of this channel in the pattern being edited.
  const int slot = editRecord(main.session())->channels[channel].sampleIndex;
  const bool hasSample = IsUsedSlot(project.slots, slot);
  const bool note = hasSample && isMeasureKind(project.slots[slot].kind);
  cbNote_ = box("cbNote", "Copy triggered note", 92, note);
  // With no sample in the slot, the note box is both unticked and disabled.
  cbNote_->setEnabled(hasSample);
  auto* remark = new QLabel("(not recommended for streams)", this);
  remark->setGeometry(170, 92, 165, 18);
  cbVolume_ = box("cbVolume", "Volume level", 112, true);
  cbVariator_ = box("CBVariator", "Variator settings", 132, true);
  cbScratch_ = box("CBScratch", "Scratch", 152, true);
  cbDistort_ = box("cbDistort", "Distortion curve", 172, true);
  cbPitch_ = box("cbPitch", "Pitch settings", 192, true);
  // Shift and gate starts ticked only in the same case as the note.
  cbShift_ = box("cbShift", "Shift && gate", 212, note);
  // Pan and filter sweep have no box on screen; they are always copied.
  cbPan_ = box("cbPan", "Pan (stereo)", 232, true);
  // Pan and filter share a position but are hidden; being ticked, they are copied on every Ok.
  cbFilter_ = box("cbFilter", "Filter sweep", 232, true);
  cbPan_->hide();
  cbFilter_->hide();

  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setGeometry(250, 230, 80, 26);
  connect(ok, &QPushButton::clicked, this, &ChanForward::copy);
}

QCheckBox* ChanForward::box(const char* name, const QString& caption, int y, bool on) {
  auto* b = new QCheckBox(caption, this);
  b->setObjectName(name);
  // Every box sits in one column at x 12; only y differs.
  b->setGeometry(12, y, 160, 18);
  b->setChecked(on);
  return b;
}

void ChanForward::copy() {
  // The function is called with the source and a target pattern and touches only channel_ of the
  // target.
  copyForward(main_.session(), measureBox_->currentIndex(), [this](const TPattern& source, TPattern& target) {
    const TChannel& from = source.channels[channel_];
    TChannel& c = target.channels[channel_];
    if (cbNote_->isChecked()) c.sampleIndex = from.sampleIndex;
    if (cbVolume_->isChecked()) c.volume = from.volume;
    if (cbVariator_->isChecked()) c.variator = from.variator;
    if (cbScratch_->isChecked()) c.scratch = from.scratch;
    if (cbDistort_->isChecked()) c.distortion = from.distortion;
    if (cbPitch_->isChecked()) c.pitch = from.pitch;
    // Shift and gate copies the trigger start and stop together, never one without the other.
    if (cbShift_->isChecked()) {
      c.triggerStart = from.triggerStart;
      c.triggerStop = from.triggerStop;
    }
    if (cbPan_->isChecked()) c.panorama = from.panorama;
    if (cbFilter_->isChecked()) c.filter = from.filter;
  });
  accept();
}

}  // namespace vortel::ui
