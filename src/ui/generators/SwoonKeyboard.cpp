/*
 * Draws a nine-octave keyboard into one wide label that scrolls inside a narrower fixed-size box,
 * and maps clicks on it back to note numbers through the same key ranges used to paint it. The
 * markers are children of that label, so moving it in scrollTo moves them too. They pass mouse
 * events through to the label, where this widget's event filter catches presses. Note numbers, key
 * painting and marker places all count octave o (from 0) as notes 12 x (o + 1) onward.
 */
#include "ui/generators/SwoonKeyboard.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "core/base/Numbers.h"
#include "ui/generators/SwoonPictures.h"

namespace vortel::ui {

namespace {

struct KeyRange {
  int from, to, semitone;
};
// Black keys in the upper 30 pixels of an octave, then the white keys everywhere else.
constexpr KeyRange kBlack[] = {{13, 26, 1}, {32, 45, 3}, {70, 83, 6}, {89, 101, 8}, {107, 120, 10}};
constexpr KeyRange kWhite[] = {{0, 20, 0},  {21, 38, 2},  {39, 57, 4},  {58, 77, 5},
                               {78, 95, 7}, {96, 113, 9}, {114, 131, 11}};
// Marker x within an octave for semitones C..B.
constexpr int kKeyOffset[12] = {6, 16, 25, 35, 43, 64, 74, 82, 92, 100, 110, 119};
constexpr bool kIsBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

QPixmap keysPicture() {
  QPixmap pm(SwoonKeyboard::kWidth, SwoonKeyboard::kHeight);
  pm.fill(QColor(58, 76, 58));
  QPainter p(&pm);
  for (int o = 0; o < SwoonKeyboard::kOctaves; ++o) {
    const int x0 = SwoonKeyboard::kFirstOctave + o * SwoonKeyboard::kOctaveWidth;
    for (const KeyRange& k : kWhite) {
      // Width to - from leaves one pixel of background after each white key as the gap between
      // keys, and height kHeight - 1 leaves the bottom row bare.
      p.fillRect(x0 + k.from, 0, k.to - k.from, SwoonKeyboard::kHeight - 1, QColor(240, 244, 236));
    }
    p.setPen(QColor(22, 36, 22));
    // Black keys are filled to - from + 1 wide, matching the inclusive ranges that noteAt tests,
    // and are painted after the white keys so they cover them.
    for (const KeyRange& k : kBlack) p.fillRect(x0 + k.from, 0, k.to - k.from + 1, SwoonKeyboard::kBlackKeys, Qt::black);
    p.drawText(QRect(x0 + 2, SwoonKeyboard::kHeight - 16, 18, 14), Qt::AlignCenter, QString("C%1").arg(o + 1));
  }
  return pm;
}

QLabel* marker(const char* name, const QColor& colour, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(pictures::dot(colour));
  l->setFixedSize(8, 8);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->hide();
  return l;
}

}  // namespace

int SwoonKeyboard::noteAt(QPoint pt) {
  const int x = pt.x() - kFirstOctave;
  if (x < 0 || pt.y() < 0 || pt.y() >= kHeight) return -1;
  const int octave = x / kOctaveWidth;
  if (octave >= kOctaves) return -1;
  const int off = x % kOctaveWidth;
  const int base = 12 * (octave + 1);
  // Black ranges are tried first, and only in the upper 30 pixels. For example, x 314, y 50 gives
  // x 304, octave 2 and offset 40, which falls in the white key 39..57, so the note is 36 + 4 =
  // 40.
  if (pt.y() < kBlackKeys)
    for (const KeyRange& k : kBlack)
      if (off >= k.from && off <= k.to) return base + k.semitone;
  for (const KeyRange& k : kWhite)
    if (off >= k.from && off <= k.to) return base + k.semitone;
  return -1;
}

bool SwoonKeyboard::hasKey(int note) { return note >= 12 && note < 12 * (kOctaves + 1); }

QPoint SwoonKeyboard::markerPlace(int note) {
  const int s = note % 12;
  // The - 122 is kFirstOctave less one octave, since note div 12 is 1 for the first octave. Note
  // 12 lands at 6 + 132 - 122 = 16.
  return {kKeyOffset[s] + kOctaveWidth * (note / 12) - 122, kIsBlack[s] ? 18 : 40};
}

SwoonKeyboard::SwoonKeyboard(int boxWidth, QWidget* parent) : QWidget(parent) {
  setObjectName("klavierBox");
  setFixedSize(boxWidth, kHeight);
  klavier_ = new QLabel(this);
  klavier_->setObjectName("klavier");
  klavier_->setPixmap(keysPicture());
  klavier_->setGeometry(0, 0, kWidth, kHeight);
  klavier_->installEventFilter(this);
  noteLed_ = marker("noteLed", QColor(230, 40, 30), klavier_);
  for (int i = 0; i < 3; ++i)
    ghosts_[size_t(i)] = marker(QString("ghostNote%1").arg(i + 1).toLatin1().constData(), QColor(150, 170, 150), klavier_);
}

void SwoonKeyboard::scrollTo(int handleLeft) {
  const double h = std::clamp(handleLeft, kScrollLeft, kScrollRight) - kScrollLeft;
  const double range = double(kScrollRight - kScrollLeft);
  klavier_->move(-int(roundHalfEven(h / range * (kWidth - width()))), 0);
}

int SwoonKeyboard::keyboardLeft() const { return klavier_->x(); }

void SwoonKeyboard::place(QLabel* m, int note) {
  if (!hasKey(note)) {
    m->hide();
    return;
  }
  m->move(markerPlace(note));
  m->show();
}

void SwoonKeyboard::showNotes(int note, const std::array<int, 3>& ghosts) {
  for (int i = 0; i < 3; ++i) place(ghosts_[size_t(i)], ghosts[size_t(i)]);
  place(noteLed_, note);
  noteLed_->raise();
}

bool SwoonKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != klavier_ || event->type() != QEvent::MouseButtonPress) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  if (e->button() != Qt::LeftButton) return false;
  const int note = noteAt(e->position().toPoint());
  if (note >= 0) Q_EMIT keyClicked(note);
  // Any left press on the keyboard is consumed here, even one off the keys; other buttons pass on.
  return true;
}

}  // namespace vortel::ui
