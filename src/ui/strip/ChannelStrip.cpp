// The channel strip: construction, refresh from the pattern and the two sliding panels.
#include "ui/strip/ChannelStrip.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "core/base/Numbers.h"
#include "core/engine/PairMixer.h"
#include "core/song/SampleTable.h"
#include "ui/bank/ChooseSample.h"
#include "ui/common/Animate.h"
#include "ui/common/ImageButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongInfo.h"
#include "ui/presets/PresetEditors.h"
#include "ui/strip/SampleMenu.h"
#include "ui/strip/StripEngine.h"
#include "ui/strip/StripPictures.h"

namespace vortel::ui {

namespace sp = strippictures;

namespace {
// Controls that are not in use are moved to this x, outside the 784-pixel strip, rather than
// hidden; the refresh code moves them back in to show them.
constexpr int kAway = 2000;                  // controls not in use are parked here
// Top y of the three rows. Channel c (0-based) sits in row c / 2 and pair p in row p, so "CH 3",
// "CH 4" and "3 & 4" share row 1.
constexpr int kRowTop[3] = {10, 38, 66};     // rows of the pairs in the side panels
// The volume knob of channel c (0-based) sits at x = 260 + 50 * c in the lower area, e.g. c = 5 at
// 510.
constexpr int kVolumeX = 260, kVolumePitch = 50;
// Mixer LED column x: modes 0..3 use the first value and modes 4..7 the second, matching the two
// columns of mode buttons.
constexpr int kMixLedX[2] = {273, 343};
// Row y for mode m % 4; the mode buttons sit 2 pixels higher, so mode 5 lights at (343, 25) beside
// the "A then B" button at y 23.
constexpr int kMixRowY[4] = {10, 25, 40, 55};
// Captions of the mode buttons, indexed by the mode number that each button passes to setMixMode.
const char* const kModeCaption[8] = {"Both on", "Fade in", "Fade out", "A to B",
                                     "Sweep 8", "A then B", "Swap 8", "Swap 4"};

// Label showing pm at (x, y), sized by the pixmap's device-independent size so a high-DPI pixmap
// keeps its logical size; the parent owns the label.
QLabel* picture(QWidget* parent, const char* name, const QPixmap& pm, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(pm);
  l->setGeometry(QRect(QPoint(x, y), pm.deviceIndependentSize().toSize()));
  return l;
}

// Floating value tip, created parked at kAway. It is transparent to the mouse, so it never takes
// hover or clicks from the control it is shown over.
QLabel* tipBox(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(kAway, 0, 40, 15);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet("color: white; background: rgb(193,126,137); font: bold 10px 'DejaVu Sans';");
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}
}  // namespace

// Each editor lambda captures this and hands the main window to the matching editor. The build
// steps all run before the sample menu is made and connected.
ChannelStrip::ChannelStrip(MainWindow& main, QWidget* upperArea, QWidget* lowerArea)
    : QWidget(upperArea), main_(main), lower_(lowerArea) {
  setObjectName("channelStrip");
  setGeometry(0, 0, 784, 100);
  editors_.chooseSample = [this](bool forceHide) { return chooseSample(main_, forceHide); };
  editors_.distortion = [this](TDistortionCurve& b) { return ui::editDistortion(main_, b); };
  editors_.gateMask = [this](TGateMask& b) { return ui::editGateMask(main_, b); };
  editors_.variator = [this](TVariatorSettings& b, int slot) { return ui::editVariator(main_, b, slot); };
  editors_.scratch = [this](TScratchSettings& b, int slot) { return ui::editScratch(main_, b, slot); };

  // The side panels are made first, so the channel and mix panels, made later as children of the
  // strip, stack above them.
  buildSidePanels();
  buildChannelPanel();
  buildMixPanel();
  buildSliders(lowerArea);
  sampleMenu_ = new SampleMenu(this);
  connect(sampleMenu_, &SampleMenu::chosen, this, &ChannelStrip::sampleChosen);
}

// Makes a button with two faces drawn from the caption at the geometry's size (the second with the
// flag set) and places it at the geometry's top-left. A null hint sets no hint.
ImageButton* ChannelStrip::pictureButton(QWidget* parent, const char* name, const QString& caption,
                                         QRect geometry, const char* hint) {
  auto* b = new ImageButton(sp::textButton(caption, geometry.width(), geometry.height(), false),
                            sp::textButton(caption, geometry.width(), geometry.height(), true), parent);
  b->setObjectName(name);
  b->move(geometry.topLeft());
  if (hint) main_.setHint(b, hint);
  return b;
}

// Each row holds one channel on each side: even c goes in the left panel and odd c in the right,
// in row c / 2. For example, c = 3 is "CH 4" in the right panel, row 1, with its label at (55,
// 43).
void ChannelStrip::buildSidePanels() {
  auto side = [this](const char* name, int x, int w) { return picture(this, name, sp::sidePanelBack(w), x, 0); };
  leftPanel_ = side("leftPanel", 216, 144);
  pairPanel_ = side("pairPanel", 360, 64);
  rightPanel_ = side("rightPanel", 424, 144);
  for (int c = 0; c < 6; ++c) {
    const int row = c / 2;
    const bool left = c % 2 == 0;
    QWidget* panel = left ? leftPanel_ : rightPanel_;
    QLabel* l = new QLabel("...", panel);
    l->setObjectName(QString("lp%1").arg(c + 1));
    l->setGeometry(left ? 8 : 55, kRowTop[row] + 5, 81, 14);
    l->setAutoFillBackground(true);
    l->setStyleSheet("color: rgb(22,36,22); font: 10px 'DejaVu Sans'; padding-left: 2px;");
    l->setCursor(Qt::PointingHandCursor);
    // Mouse events on the label are routed to this strip's eventFilter.
    l->installEventFilter(this);
    main_.setHint(l, "Click to enter a sound");
    lp_[size_t(c)] = l;
    auto* ch = pictureButton(panel, qPrintable(QString("Ch%1").arg(c + 1)), QString("CH %1").arg(c + 1),
                             QRect(left ? 94 : 6, kRowTop[row], 44, 24), "Activate channel-editing mode");
    // c is captured by value, so each button opens its own channel.
    connect(ch, &ImageButton::clicked, this, [this, c] { setPanelMode(PanelMode::Channel, c); });
  }
  // Pair p's button reads "2p+1 & 2p+2" (p = 2 gives "5 & 6") and sits in the same row as its two
  // channels.
  for (int p = 0; p < 3; ++p) {
    auto* mix = pictureButton(pairPanel_, qPrintable(QString("mix%1").arg(p + 1)),
                              QString("%1 & %2").arg(2 * p + 1).arg(2 * p + 2), QRect(6, kRowTop[p], 52, 24),
                              "Activate pair-mixing mode");
    connect(mix, &ImageButton::clicked, this, [this, p] { setPanelMode(PanelMode::Mix, p); });
  }
}

void ChannelStrip::buildChannelPanel() {
  // Made at y -100, entirely above the 100-pixel strip. openChannelPanel slides it to 0, and its y
  // is later read to tell whether it is open.
  channelPanel_ = picture(this, "ChannelPanel", sp::channelPanelBack(), 144, -100);
  channelNameLabel_ = new QLabel("1", channelPanel_);
  channelNameLabel_->setObjectName("ChannelNameLabel");
  channelNameLabel_->setGeometry(10, 18, 80, 38);
  channelNameLabel_->setStyleSheet("color: rgb(201,248,199); font: bold 30px 'DejaVu Sans';");

  auto* pitch = pictureButton(channelPanel_, "pitchBtn", "Pitch", QRect(10, 62, 88, 24), "Change the pitch of your sound");
  connect(pitch, &ImageButton::clicked, this, &ChannelStrip::editPitch);
  auto* distort = pictureButton(channelPanel_, "DistortBtn", "Distortion", QRect(108, 14, 88, 24),
                                "Shows distortion editor");
  connect(distort, &ImageButton::clicked, this, &ChannelStrip::editDistortion);
  auto* shift = pictureButton(channelPanel_, "shiftBtn", "Shift / gate", QRect(108, 62, 88, 24),
                              "Specify the start/duration of this sound");
  connect(shift, &ImageButton::clicked, this, &ChannelStrip::editTrigger);
  auto* copy = pictureButton(channelPanel_, "copyChanFWD", "Copy >>", QRect(308, 38, 88, 24),
                             "Copies this channel's settings to subsequent measures");
  connect(copy, &ImageButton::clicked, this, &ChannelStrip::copyChannelForward);

  // Default arrangement: the scratch unit is shown at x 217, while the variator button, the grey
  // back and the pitch cover are parked. refreshChannelPanel rearranges these for each sample.
  scratchBack_ = picture(channelPanel_, "scratchBack", sp::scratchBack(), 207, 8);
  scratchBtn_ = pictureButton(channelPanel_, "scratchBtn", "Scratch", QRect(217, 20, 70, 60), "The scratch-FX unit");
  connect(scratchBtn_, &ImageButton::clicked, this, &ChannelStrip::editScratch);
  variatorBtn_ = pictureButton(channelPanel_, "VariatorBtn", "Variator", QRect(kAway, 20, 70, 60),
                               "Open the variator editor");
  connect(variatorBtn_, &ImageButton::clicked, this, &ChannelStrip::editVariator);
  grayVariBack_ = picture(channelPanel_, "grayVariBack", sp::greyBack(), kAway, 6);
  coverPitch_ = picture(channelPanel_, "coverPitch", sp::pitchCover(), kAway, 57);

  auto* close = pictureButton(channelPanel_, "removeChannelPanel", "", QRect(404, 6, 22, 88), "Hide the channel-panel");
  // The caption is empty, so both faces are replaced with the plain close-area image.
  close->setFaces(sp::closeArea(22, 88), sp::closeArea(22, 88));
  connect(close, &ImageButton::clicked, this, [this] { setPanelMode(PanelMode::Normal); });
}

void ChannelStrip::buildMixPanel() {
  // Made at y 100, below the strip; openMixPanel slides it up to 0.
  mixPanel_ = picture(this, "mixPanel", sp::mixPanelBack(), 354, 100);
  mixPairLabel_ = new QLabel("1 & 2", mixPanel_);
  mixPairLabel_->setObjectName("mixPairLabel");
  mixPairLabel_->setGeometry(10, 18, 100, 34);
  mixPairLabel_->setStyleSheet("color: rgb(201,248,199); font: bold 22px 'DejaVu Sans';");
  for (int m = 0; m < 8; ++m) {
    auto* b = new QPushButton(kModeCaption[m], mixPanel_);
    b->setObjectName(QString("mixer%1").arg(m + 1));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Modes 0..3 fill the left column at x 214 and modes 4..7 the right column at 284, in row m %
    // 4.
    b->setGeometry(m < 4 ? 214 : 284, kMixRowY[m % 4] - 2, 56, 14);
    b->setStyleSheet(
        "QPushButton { color: rgb(201,248,199); background: rgb(58,76,58); border: 1px solid rgb(22,36,22);"
        " font: 9px 'DejaVu Sans'; }"
        "QPushButton:pressed { background: rgb(75,97,74); }");
    main_.setHint(b, "Choose pair-mixer mode");
    connect(b, &QPushButton::clicked, this, [this, m] { setMixMode(m); });
  }
  // The LED starts at mode 0's place and refreshMixPanel moves it. It lets mouse events pass
  // through.
  mixLed_ = picture(mixPanel_, "mixLed", sp::mixLed(), kMixLedX[0], kMixRowY[0]);
  mixLed_->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* gate = pictureButton(mixPanel_, "gateMask_btn", "Gate mask", QRect(10, 62, 88, 24), "Makes your sound stutter");
  connect(gate, &ImageButton::clicked, this, &ChannelStrip::editGateMask);
  // The delay-send knob is dragged through eventFilter, and refreshMixPanel maps the send value
  // onto x 130..198.
  delSend_ = picture(mixPanel_, "delSend", sp::sideKnob(), 130, 36);
  delSend_->installEventFilter(this);
  auto* copy = pictureButton(mixPanel_, "copyPairFWD", "Copy >>", QRect(358, 10, 64, 24),
                             "Copies this pair's settings to subsequent measures");
  connect(copy, &ImageButton::clicked, this, &ChannelStrip::copyPairForward);
  auto* close = pictureButton(mixPanel_, "removePairShape", "", QRect(358, 60, 64, 30), "Close the pair-mixer panel");
  close->setFaces(sp::closeArea(64, 30), sp::closeArea(64, 30));
  connect(close, &ImageButton::clicked, this, [this] { setPanelMode(PanelMode::Normal); });
  toolTipLabel2_ = tipBox(mixPanel_, "toolTipLabel2");
}

// Each slider is a knob picture with mouse tracking, so move events arrive without a button held,
// and with this strip as its event filter. The lower area itself is tracked and filtered too.
void ChannelStrip::buildSliders(QWidget* lower) {
  auto caption = [lower](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, lower);
    l->setGeometry(x, y, w, 12);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet("color: rgb(157,232,153); font: bold 8px 'DejaVu Sans';");
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
  };
  auto slider = [this, lower](const char* name, const QPixmap& knob, int x, int y) {
    QLabel* s = picture(lower, name, knob, x, y);
    s->setMouseTracking(true);
    s->setCursor(Qt::SizeAllCursor);
    s->installEventFilter(this);
    return s;
  };
  for (int c = 0; c < 6; ++c) {
    // For example, c = 2 gives a track at x 363, a caption centred over 350..380 and a knob at x
    // 360.
    const int x = kVolumeX + kVolumePitch * c;
    picture(lower, "", sp::track(4, 120), x + 3, 27);
    caption(QString::number(c + 1), x - 10, 13, 30);
    // The knob starts at y 62; refresh sets its real position.
    v_[size_t(c)] = slider(qPrintable(QString("v%1").arg(c + 1)), sp::volumeKnob(), x, 62);
  }
  picture(lower, "", sp::track(4, 120), 30, 27);
  caption("MASTER", 7, 13, 50);
  masterVol_ = slider("masterVol", sp::volumeKnob(), 27, 27);
  // Two horizontal tracks from x 684 carry the delay knobs, which refresh keeps within x 684..752.
  picture(lower, "", sp::track(78, 8), 684, 192);
  picture(lower, "", sp::track(78, 8), 684, 218);
  caption("DELAY", 630, 190, 50);
  caption("FEEDBK", 630, 216, 50);
  delStepsL_ = slider("delStepsL", sp::sideKnob(), 684, 188);
  delFB_ = slider("delFB", sp::sideKnob(), 684, 214);
  toolTipLabel_ = tipBox(lower, "toolTipLabel");
  lower->setMouseTracking(true);
  lower->installEventFilter(this);
}

// ---- Refresh.

const TPattern* ChannelStrip::shownRecord() {
  // A highlighted playing pattern that exists is the one shown. A negative or out-of-range
  // highlight, or an empty slot, falls back to the edit record. Callers handle a null result.
  const int heard = main_.playingHighlight();
  if (heard >= 0 && heard < kMaxPatterns)
    if (const TPattern* p = main_.session().project().song.patterns[size_t(heard)].get()) return p;
  return editRecord(main_.session());
}

void ChannelStrip::refresh() {
  const Project& project = main_.session().project();
  const TPattern* shown = shownRecord();
  for (int c = 0; c < 6; ++c) {
    // With no pattern, every label reads "..." and every volume knob drops to the bottom.
    const int slot = shown ? shown->channels[c].sampleIndex : kNoSample;
    lp_[size_t(c)]->setText(IsUsedSlot(project.slots, slot) ? fromSongText(project.slots[slot].name) : "...");
    // The drawn position stays on the track even for a damaged file's volume; the value is kept.
    const int volume = shown ? shown->channels[c].volume : 0;
    // The knob's top is 127 - volume, held to 27..127: volume 0 sits at 127, volume 100 at 27, and
    // anything above 100 also at 27.
    v_[size_t(c)]->move(v_[size_t(c)]->x(), std::clamp(127 - volume, 27, 127));
  }
  // The master knob uses the same mapping as the channel volumes.
  masterVol_->move(masterVol_->x(), std::clamp(127 - project.song.masterVolume, 27, 127));
  // Without a pattern, both delay knobs keep their last positions.
  if (shown) {
    // Feedback maps onto the same 684..752 range and is clamped at both ends.
    const long fb = 684 + roundHalfEven(shown->delayFeedback * 68 * 1.0588);
    delFB_->move(int(std::clamp(fb, 684L, 752L)), delFB_->y());
    // For example, 4 steps gives 684 + 34 = 718; 8 steps or more lands at the 752 end.
    const long steps = 684 + roundHalfEven(shown->delayStepsLeft * 8.5);
    delStepsL_->move(int(std::clamp(steps, 684L, 752L)), delStepsL_->y());
  }
  refreshChannelPanel(shown);
  refreshLabels();
  refreshMixPanel(shown);
}

void ChannelStrip::refreshLabels() {
  // All labels get the normal colour first, then the current channel, then the hovered one, so a
  // hovered current channel shows the hover colour.
  auto colour = [this](int c, const QColor& back) {
    QPalette pal = lp_[size_t(c)]->palette();
    pal.setColor(QPalette::Window, back);
    lp_[size_t(c)]->setPalette(pal);
  };
  for (int c = 0; c < 6; ++c) colour(c, sp::kLabelNormal);
  colour(currentChannel_, sp::kLabelCurrent);
  if (hoverChannel_ >= 0) colour(hoverChannel_, sp::kLabelHover);
}

// Resets the default arrangement (scratch unit shown, variator and pitch cover parked) before
// deciding, so a previous sample's arrangement never lingers.
void ChannelStrip::refreshChannelPanel(const TPattern* shown) {
  const Project& project = main_.session().project();
  channelNameLabel_->setText(QString::number(currentChannel_ + 1));
  scratchBack_->move(207, scratchBack_->y());
  scratchBtn_->move(217, scratchBtn_->y());
  variatorBtn_->move(kAway, variatorBtn_->y());
  coverPitch_->move(kAway, coverPitch_->y());
  const int slot = shown ? shown->channels[currentChannel_].sampleIndex : kNoSample;
  // With no sample on the current channel, the grey back is laid over the unit area and the pitch
  // button is covered.
  if (!IsUsedSlot(project.slots, slot)) {
    grayVariBack_->move(204, grayVariBack_->y());
    coverPitch_->move(1, coverPitch_->y());
    return;
  }
  grayVariBack_->move(kAway, grayVariBack_->y());
  // A measure-kind sample swaps the scratch unit for the variator button and also covers pitch.
  // Any other sample keeps the default arrangement.
  if (isMeasureKind(project.slots[slot].kind)) {
    variatorBtn_->move(217, variatorBtn_->y());
    scratchBack_->move(kAway, scratchBack_->y());
    scratchBtn_->move(kAway, scratchBtn_->y());
    coverPitch_->move(1, coverPitch_->y());
  }
}

void ChannelStrip::refreshMixPanel(const TPattern* shown) {
  const int p = currentPair_;
  mixPairLabel_->setText(QString("%1 & %2").arg(2 * p + 1).arg(2 * p + 2));
  // With no pattern, kMinMixMode is shown. A mode in 0..kMaxMixMode lights column mode / 4, row
  // mode % 4 (6 gives (343, 40)); any other value parks the LED.
  const int mode = shown ? shown->pairs[p].mixMode : kMinMixMode;
  if (mode >= 0 && mode <= kMaxMixMode)
    mixLed_->move(kMixLedX[mode / 4], kMixRowY[mode % 4]);
  else
    mixLed_->move(kAway, 93);
  const int send = shown ? shown->pairs[p].delaySend : 0;
  // Send 0..100 maps to x 130..198: 50 gives 130 + 34 = 164. Values outside that range are clamped
  // to the ends.
  const long x = 130 + roundHalfEven(send / 100.0 * 68);
  delSend_->move(int(std::clamp(x, 130L, 198L)), delSend_->y());
}

// ---- Panels.

double ChannelStrip::speedFactor() const {
  // animSpeed 1..5 picks a factor (2 gives 0.6); any other setting gives 1.0.
  static constexpr double kFactor[5] = {0.5, 0.6, 0.8, 1.0, 2.0};
  const int speed = main_.settings().animSpeed;
  return speed >= 1 && speed <= 5 ? kFactor[speed - 1] : 1.0;
}

// With animation on, the move goes to the animator with the divisor scaled by speedFactor (3 at
// speed 2 becomes 1.8). Otherwise w's pending animated moves are cancelled before the jump, so
// none carries on afterwards.
void ChannelStrip::place(QWidget* w, int x, int y, double divisor) {
  if (main_.settings().animatedUI) {
    main_.animate().move(w, x, y, divisor * speedFactor());
  } else {
    main_.animate().cancelMoves(w);
    w->move(x, y);
  }
}

void ChannelStrip::setPanelMode(PanelMode mode, int index) {
  // Each mode closes the other panel before opening its own. Indices are clamped, so 7 given as a
  // channel opens "CH 6" and 7 given as a pair opens "5 & 6".
  switch (mode) {
    case PanelMode::Normal:
      closeChannelPanel();
      closeMixPanel();
      break;
    case PanelMode::Channel:
      closeMixPanel();
      openChannelPanel(std::clamp(index, 0, 5));
      break;
    case PanelMode::Mix:
      closeChannelPanel();
      openMixPanel(std::clamp(index, 0, 2));
      break;
  }
}

// The pair follows the channel: channel 3 ("CH 4") selects pair 1. The contents refresh even when
// the panel is already open, so switching channels updates it in place.
void ChannelStrip::openChannelPanel(int channel) {
  currentChannel_ = channel;
  currentPair_ = channel / 2;
  const TPattern* shown = shownRecord();
  refreshChannelPanel(shown);
  refreshLabels();
  // A y of 0 or more counts as open, so only a panel still above the strip is slid in.
  if (channelPanel_->y() >= 0) return;
  channelPanel_->raise();
  // The side panels slide out around it: left to 0, pair to 576 and right to 640, filling the
  // 784-pixel strip.
  place(channelPanel_, channelPanel_->x(), 0, 3);
  place(leftPanel_, 0, 0, 2.2);
  place(rightPanel_, 640, 0, 2.2);
  place(pairPanel_, 576, 0, 2.2);
}

void ChannelStrip::closeChannelPanel() {
  // Acts only when the panel sits exactly at y 0; a panel still sliding is left alone.
  if (channelPanel_->y() != 0) return;
  place(channelPanel_, channelPanel_->x(), -100, 1.5);
  placeNormalLayout();
}

void ChannelStrip::openMixPanel(int pair) {
  currentPair_ = pair;
  refreshMixPanel(shownRecord());
  // Here only an exact y of 0 counts as open. The left, pair and right panels then go to 0, 144
  // and 208, beside the mix panel.
  if (mixPanel_->y() == 0) return;
  mixPanel_->raise();
  place(mixPanel_, mixPanel_->x(), 0, 3);
  place(leftPanel_, 0, 0, 2.2);
  place(pairPanel_, 144, 0, 2.2);
  place(rightPanel_, 208, 0, 2.2);
}

void ChannelStrip::closeMixPanel() {
  if (mixPanel_->y() != 0) return;
  place(mixPanel_, mixPanel_->x(), 100, 2);
  placeNormalLayout();
}

// The resting layout set up by buildSidePanels: 216, 360 and 424, edge to edge for panels 144, 64
// and 144 wide.
void ChannelStrip::placeNormalLayout() {
  place(leftPanel_, 216, 0, 3);
  place(pairPanel_, 360, 0, 3);
  place(rightPanel_, 424, 0, 3);
}

}  // namespace vortel::ui
