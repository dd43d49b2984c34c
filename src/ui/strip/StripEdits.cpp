// The channel strip's edits: the sample menu, the sliders and the panel buttons. Each write to
// the edit pattern, the song or the sequencer holds the engine lock for the write only; the
// dialogs and editors run with the lock free.
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <mutex>

#include "core/base/Numbers.h"
#include "core/song/SampleTable.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongInfo.h"
#include "ui/strip/ChanForward.h"
#include "ui/strip/ChannelStrip.h"
#include "ui/strip/PairForward.h"
#include "ui/strip/PitchForm.h"
#include "ui/strip/SampleMenu.h"
#include "ui/strip/StripEngine.h"
#include "ui/strip/TrigStep.h"

namespace vortel::ui {

namespace {
// The x a parked tooltip is moved to, away from the strip.
constexpr int kAway = 2000;
QString percent(long n) { return QString("%1%").arg(n); }

/// An editor on the live block: OK marks the song changed, anything else puts back the copy
/// kept before it opened (under the engine lock, as the editor's own writes are).
template <class Block, class Editor>
void editWithRestore(Session& session, Block& live, const Editor& edit) {
  // The editor writes the live block itself, so the copy must be taken before it runs.
  const Block copy = live;
  if (edit(live)) {
    markChanged(session);
  } else {
    std::lock_guard lock(session.engineLock());
    live = copy;
  }
}
}  // namespace

// ---- Sample menu.

void ChannelStrip::openSampleMenu(int channel, const QPoint& globalPos) {
  // The channel is held to 0..5, and refresh runs before the menu opens.
  currentChannel_ = std::clamp(channel, 0, 5);
  refresh();
  const SampleSlots& slots = main_.session().project().slots;
  std::vector<std::pair<int, QString>> listed;
  for (int i = 0; i < kSlots; ++i)
    if (IsUsedSlot(slots, i) && slots[i].kind != skPatch) listed.emplace_back(i, fromSongText(slots[i].name));
  if (listed.empty()) {
    // Nothing but patches (or nothing at all): the sample manager chooses, patches hidden.
    chooseWithManager(true);
    return;
  }
  sampleMenu_->build(listed);
  sampleMenu_->popup(globalPos);
}

void ChannelStrip::sampleChosen(const QString& item) {
  // Item names follow build: TI007 gives slot 7 through the three digits after TI.
  if (item == "SManReq")
    chooseWithManager(false);
  else if (item == "ClrChnReq")
    assignSample(kNoSample);
  else if (item.startsWith("TI"))
    assignSample(item.mid(2, 3).toInt());
}

void ChannelStrip::chooseWithManager(bool forceHidePatches) {
  const int slot = editors_.chooseSample(forceHidePatches);
  // -1 (nothing chosen) or anything but a slot holding a sound leaves the channel as it was.
  if (IsUsedSlot(main_.session().project().slots, slot))
    assignSample(slot);
  else
    refresh();
}

void ChannelStrip::assignSample(int slot) {
  // kNoSample clears the channel; any other slot must hold a sound. Without an edit record nothing
  // is written, yet the song is still marked changed and afterEdit still runs.
  if (slot != kNoSample && !IsUsedSlot(main_.session().project().slots, slot)) return;
  if (TPattern* rec = editRecord(main_.session())) {
    std::lock_guard lock(main_.session().engineLock());
    rec->channels[currentChannel_].sampleIndex = slot;
  }
  markChanged(main_.session());
  main_.afterEdit();
}

// ---- Sliders.

bool ChannelStrip::eventFilter(QObject* watched, QEvent* event) {
  // A press on a channel's lp_ label opens the sample menu for that channel. Any button press
  // there is consumed, but only the left button opens the menu.
  if (event->type() == QEvent::MouseButtonPress) {
    for (int c = 0; c < 6; ++c) {
      if (watched != lp_[size_t(c)]) continue;
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) openSampleMenu(c, e->globalPosition().toPoint());
      return true;
    }
  }
  if (watched == lower_) {
    if (event->type() == QEvent::MouseMove) setHover(-1);
    // Mouse moves over lower_ clear the hover but are not consumed.
    return false;
  }
  if (sliderEvent(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

bool ChannelStrip::sliderEvent(QObject* watched, QEvent* event) {
  auto* s = qobject_cast<QLabel*>(watched);
  // For a volume slider, the index in v_ is its channel. A label not in v_ gives an index past the
  // channels, so volume is false for it.
  const int channel = int(std::find(v_.begin(), v_.end(), s) - v_.begin());
  const bool volume = channel < 6;
  if (!s || !(volume || s == masterVol_ || s == delFB_ || s == delStepsL_ || s == delSend_)) return false;
  TPattern* rec = editRecord(main_.session());
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Without an edit record a press is consumed but no drag starts, and dragged_ then makes
      // later moves do nothing.
      if (e->button() != Qt::LeftButton || !rec) return true;
      dragged_ = s;
      pressMouse_ = e->globalPosition().toPoint();
      pressPos_ = s->pos();
      if (volume)
        showTip(toolTipLabel_, s->x() + 12, 120, percent(rec->channels[channel].volume));
      else if (s == masterVol_)
        showTip(toolTipLabel_, s->x() + 12, 120, percent(main_.session().project().song.masterVolume));
      else if (s == delFB_)
        showTip(toolTipLabel_, 726, s->y() + 8, percent(roundHalfEven(rec->delayFeedback * 100 / 68 * 72)));
      else if (s == delStepsL_)
        showTip(toolTipLabel_, 726, s->y() + 8, QString("%1 st.").arg(rec->delayStepsLeft));
      else
        showTip(toolTipLabel2_, 183, s->y() + 8, percent(rec->pairs[currentPair_].delaySend));
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (volume) setHover(channel);
      if (dragged_ != s || !(e->buttons() & Qt::LeftButton) || !rec) return true;
      // The mouse's movement since the press is added to the slider's position at the press, so
      // the slider keeps its offset from the cursor.
      const QPoint moved = e->globalPosition().toPoint() - pressMouse_;
      if (volume)
        dragVolume(channel, pressPos_.y() + moved.y());
      else if (s == masterVol_)
        dragMaster(pressPos_.y() + moved.y());
      else if (s == delFB_)
        dragFeedback(pressPos_.x() + moved.x());
      else if (s == delStepsL_)
        dragSteps(pressPos_.x() + moved.x());
      else
        dragSend(pressPos_.x() + moved.x());
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (dragged_ != s) return true;
      dragged_ = nullptr;
      // The delay-send tip is toolTipLabel2_, and the other sliders share toolTipLabel_. Only the
      // two delay sliders spread their values at release.
      parkTip(s == delSend_ ? toolTipLabel2_ : toolTipLabel_);
      if (s == delFB_ || s == delStepsL_) delayReleased();
      return true;
    default:
      return false;
  }
}

void ChannelStrip::dragVolume(int channel, int top) {
  QLabel* s = v_[size_t(channel)];
  // Top 27..127 maps to volume 100..0. A drag that leaves the slider where it is writes nothing
  // and does not mark the song changed.
  top = std::clamp(top, 27, 127);
  if (top == s->y()) return;
  s->move(s->x(), top);
  TPattern* rec = editRecord(main_.session());
  const int volume = 127 - top;
  {
    std::lock_guard lock(main_.session().engineLock());
    rec->channels[channel].volume = volume;
    // Heard in the next block, but only when the pattern playing is the one edited.
    if (engineFollowsEdit(main_.session(), main_.playing())) main_.session().sequencer().updatePairMixer(channel / 2, *rec);
  }
  showTip(toolTipLabel_, s->x() + 12, 120, percent(volume));
  markChanged(main_.session());
}

void ChannelStrip::dragMaster(int top) {
  top = std::clamp(top, 27, 127);
  if (top == masterVol_->y()) return;
  masterVol_->move(masterVol_->x(), top);
  const int volume = 127 - top;
  {
    std::lock_guard lock(main_.session().engineLock());
    main_.session().project().song.masterVolume = volume;
    // The engine gets the master volume whether or not the edit pattern is playing. Top 27 gives
    // volume 100 and factor 1.0.
    main_.session().sequencer().setMasterFactor(volume / 100.0);
  }
  showTip(toolTipLabel_, masterVol_->x() + 12, 120, percent(volume));
  markChanged(main_.session());
}

void ChannelStrip::dragFeedback(int x) {
  x = std::clamp(x, 684, 752);
  delFB_->move(x, delFB_->y());
  {
    std::lock_guard lock(main_.session().engineLock());
    // x 684..752 stores 0..68/72, while the tip shows (x - 684) / 68 as 0..100%.
    editRecord(main_.session())->delayFeedback = (x - 684) / 72.0;
    main_.session().sequencer().updateTiming();
  }
  showTip(toolTipLabel_, 726, delFB_->y() + 8, percent(roundHalfEven((x - 684) / 68.0 * 100)));
  markChanged(main_.session());
}

void ChannelStrip::dragSteps(int x) {
  // Steps snap at 8.5 px each, from 0 to 8. x 710 gives round(26 / 8.5) = 3, and the knob moves to
  // 684 + round(25.5) = 710 by half-even rounding. Both delay sides get the same count.
  const int steps = int(std::clamp(roundHalfEven((x - 684) / 8.5), 0L, 8L));
  delStepsL_->move(684 + int(roundHalfEven(steps * 8.5)), delStepsL_->y());
  {
    std::lock_guard lock(main_.session().engineLock());
    TPattern* rec = editRecord(main_.session());
    rec->delayStepsLeft = rec->delayStepsRight = uint8_t(steps);
    main_.session().sequencer().updateTiming();
  }
  showTip(toolTipLabel_, 726, delStepsL_->y() + 8, QString("%1 st.").arg(steps));
  markChanged(main_.session());
}

void ChannelStrip::delayReleased() {
  // This runs only with the global delay setting. It copies the edit pattern's delay into every
  // pattern present and into the song's own delay values.
  if (!main_.settings().globalDelay) return;
  Project& project = main_.session().project();
  const TPattern* rec = editRecord(main_.session());
  std::lock_guard lock(main_.session().engineLock());
  for (auto& p : project.song.patterns) {
    if (!p) continue;
    p->delayStepsLeft = rec->delayStepsLeft;
    p->delayStepsRight = rec->delayStepsRight;
    p->delayFeedback = rec->delayFeedback;
  }
  project.song.delayStepsLeft = rec->delayStepsLeft;
  project.song.delayStepsRight = rec->delayStepsRight;
  project.song.delayFeedback = rec->delayFeedback;
  main_.session().sequencer().updateTiming();
}

void ChannelStrip::dragSend(int x) {
  x = std::clamp(x, 130, 198);
  delSend_->move(x, delSend_->y());
  // x 130..198 maps to send 0..100, so x 164 gives 50.
  const int send = int(roundHalfEven((x - 130) / 68.0 * 100));
  {
    std::lock_guard lock(main_.session().engineLock());
    editRecord(main_.session())->pairs[currentPair_].delaySend = send;
  }
  showTip(toolTipLabel2_, 183, delSend_->y() + 8, percent(send));
  markChanged(main_.session());
}

void ChannelStrip::showTip(QLabel* tip, int x, int y, const QString& text) {
  // The placed flag keeps the tip where the drag started: only the first call of a drag moves and
  // raises it, and later calls change only the text.
  if (!tip->property("placed").toBool()) {
    tip->move(x, y);
    tip->setProperty("placed", true);
    tip->raise();
  }
  tip->setText(text);
}

void ChannelStrip::parkTip(QLabel* tip) {
  // Clearing the flag lets the next showTip place the tip afresh.
  tip->move(kAway, tip->y());
  tip->setProperty("placed", false);
}

void ChannelStrip::setHover(int channel) {
  // The labels are repainted only when the hovered channel changes; -1 means none.
  if (channel == hoverChannel_) return;
  hoverChannel_ = channel;
  refreshLabels();
}

// ---- Channel panel buttons.

void ChannelStrip::editVariator() {
  TPattern* rec = editRecord(main_.session());
  if (!rec) return;
  TChannel& ch = rec->channels[currentChannel_];
  // The variator and scratch editors take the channel's sample, so both need a slot holding a
  // sound.
  if (!IsUsedSlot(main_.session().project().slots, ch.sampleIndex)) return;
  editWithRestore(main_.session(), ch.variator, [&](auto& b) { return editors_.variator(b, ch.sampleIndex); });
}

void ChannelStrip::editDistortion() {
  if (TPattern* rec = editRecord(main_.session()))
    editWithRestore(main_.session(), rec->channels[currentChannel_].distortion, editors_.distortion);
}

void ChannelStrip::editScratch() {
  TPattern* rec = editRecord(main_.session());
  if (!rec) return;
  TChannel& ch = rec->channels[currentChannel_];
  // The panel may show the play pattern; the button acts on the edit pattern's own sample.
  if (!IsUsedSlot(main_.session().project().slots, ch.sampleIndex)) return;
  editWithRestore(main_.session(), ch.scratch, [&](auto& b) { return editors_.scratch(b, ch.sampleIndex); });
}

void ChannelStrip::editTrigger() {
  if (!editRecord(main_.session())) return;
  TrigStep dialog(main_, currentChannel_);
  Dialogs::exec(&dialog);
}

void ChannelStrip::editPitch() {
  TPattern* rec = editRecord(main_.session());
  if (!rec) return;
  const int channel = currentChannel_;
  const int slot = rec->channels[channel].sampleIndex;
  if (!IsUsedSlot(main_.session().project().slots, slot)) return;
  // The dialog may already have sent edited values to the engine, so on cancel old is written back
  // to the record and to the engine alike.
  const double old = rec->channels[channel].pitch;
  double edited = old;
  bool ok;
  {
    // The dialog is scoped so it is gone before the result is stored.
    PitchForm dialog(main_, edited, channel, slot);
    ok = Dialogs::exec(&dialog) == QDialog::Accepted;
  }
  const double kept = ok ? edited : old;
  {
    std::lock_guard lock(main_.session().engineLock());
    rec->channels[channel].pitch = kept;
    if (engineFollowsEdit(main_.session(), main_.playing())) main_.session().sequencer().setChannelPitch(channel, kept);
  }
  markChanged(main_.session());
}

void ChannelStrip::copyChannelForward() {
  if (!editRecord(main_.session())) return;
  ChanForward dialog(main_, currentChannel_);
  // afterEdit runs only when the copy is accepted.
  if (Dialogs::exec(&dialog) == QDialog::Accepted) main_.afterEdit();
}

// ---- Pair-mixer panel.

void ChannelStrip::setMixMode(int mode) {
  TPattern* rec = editRecord(main_.session());
  if (!rec) return;
  {
    std::lock_guard lock(main_.session().engineLock());
    rec->pairs[currentPair_].mixMode = mode;
    if (engineFollowsEdit(main_.session(), main_.playing()))
      main_.session().sequencer().updatePairMixer(currentPair_, *rec);
  }
  markChanged(main_.session());
  // The panel is redrawn from shownRecord, not from the record just written.
  refreshMixPanel(shownRecord());
}

void ChannelStrip::editGateMask() {
  if (TPattern* rec = editRecord(main_.session()))
    editWithRestore(main_.session(), rec->pairs[currentPair_].gateMask, editors_.gateMask);
}

void ChannelStrip::copyPairForward() {
  if (!editRecord(main_.session())) return;
  PairForward dialog(main_, currentPair_);
  Dialogs::exec(&dialog);
}

}  // namespace vortel::ui
