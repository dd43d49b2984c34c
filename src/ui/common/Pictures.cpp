/*
 * Paints every picture of the skin in code: the transport and tempo buttons, the loop switch, its
 * light, the grip, the two main backgrounds, the banner and the splash. Each is painted once into
 * a canvas at the application's device pixel ratio and kept in a function-local static, a 7 by 2
 * array for the buttons. Later calls return the kept pixmap. Coordinates are logical pixels, and
 * the buttons share the plate, triangle and loopGlyph helpers. Colours come from the colours
 * namespace plus three local greens.
 */
#include "ui/common/Pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "ui/model/Settings.h"

namespace vortel::ui::pictures {

using namespace colours;

namespace {

const QColor kInk{22, 36, 22};        // text and outlines on the green faces
const QColor kShade{58, 76, 58};      // recesses
const QColor kPale{215, 237, 214};

// Sizes are in pixels, not points, so text scales with the logical drawing grid.
QFont font(int pixels, bool bold = true) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace

// At a ratio of 2, a 74 by 23 canvas is 148 by 46 device pixels, and the ratio lets painters keep
// using 74 by 23. The transparent fill keeps undrawn corners see-through, and without an
// application the ratio is 1.
QPixmap canvas(int w, int h) {
  const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(qRound(w * scale), qRound(h * scale)));
  pm.setDevicePixelRatio(scale);
  pm.fill(Qt::transparent);
  return pm;
}

// The canvas rectangle in logical pixels.
QRect area(const QPixmap& pm) { return QRect(QPoint(), pm.deviceIndependentSize().toSize()); }

namespace {

void begin(QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }

/// A rounded plate with a vertical gradient, raised (light edge at the top) or pressed in.
void plate(QPainter& p, const QRectF& r, bool pressed, double radius = 5) {
  // A raised plate runs from a light top to the background colour; a pressed one runs dark all the
  // way.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  if (pressed) {
    g.setColorAt(0, kDark);
    g.setColorAt(1, kBack.darker(115));
  } else {
    g.setColorAt(0, kBright.lighter(112));
    g.setColorAt(0.55, kBright.darker(108));
    g.setColorAt(1, kBack);
  }
  p.setPen(QPen(kInk, 1));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
  if (!pressed) {
    // The highlight sits 1.5 pixels below the top, inset by the radius to stay inside the rounded
    // corners.
    p.setPen(QPen(QColor(230, 255, 228, 150), 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
  }
}

// The tip sits at half height on the pointing side: x 9, y 6, w 9, h 11 to the right gives (9, 6),
// (18, 11.5) and (9, 17).
void triangle(QPainter& p, double x, double y, double w, double h, bool left) {
  QPainterPath path;
  if (left) {
    path.moveTo(x + w, y);
    path.lineTo(x, y + h / 2);
    path.lineTo(x + w, y + h);
  } else {
    path.moveTo(x, y);
    path.lineTo(x + w, y + h / 2);
    path.lineTo(x, y + h);
  }
  path.closeSubpath();
  p.drawPath(path);
}

/// The loop glyph: two arcs with arrow heads, centred on (cx, cy).
void loopGlyph(QPainter& p, double cx, double cy, double r, const QColor& c) {
  p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Arc angles are in sixteenths of a degree: two 150-degree arcs starting at 20 and 200 degrees
  // leave gaps at both sides for the arrow heads.
  const QRectF box(cx - r, cy - r * 0.75, 2 * r, 1.5 * r);
  p.drawArc(box, 20 * 16, 150 * 16);
  p.drawArc(box, 200 * 16, 150 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  triangle(p, cx - r - 3, cy - 1, 6, 5, false);
  triangle(p, cx + r - 3, cy - 4, 6, 5, true);
}

// A 74 by 23 face: the glyph on the left, the word from x 23.
QPixmap labelledButton(const char* text, bool pressed, void (*glyph)(QPainter&, const QColor&)) {
  QPixmap pm = canvas(74, 23);
  QPainter p(&pm);
  begin(p);
  plate(p, QRectF(0.5, 0.5, 73, 22), pressed);
  const QColor ink = pressed ? kLight : kInk;
  // The pressed face shifts its content one pixel down and right, so it looks pushed in.
  if (pressed) p.translate(1, 1);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // Glyphs get the ink as brush with no pen; one that draws strokes sets its own pen.
  glyph(p, ink);
  p.setPen(ink);
  // The largest size at which the word fits beside the glyph.
  QFont f = font(10);
  while (f.pixelSize() > 7 && QFontMetrics(f).horizontalAdvance(text) > 46) f.setPixelSize(f.pixelSize() - 1);
  p.setFont(f);
  p.drawText(QRectF(23, 0, 48, 22), Qt::AlignVCenter | Qt::AlignLeft, text);
  return pm;
}

// The glyph gets the face size so it can centre itself.
QPixmap squareButton(int w, int h, bool pressed, void (*glyph)(QPainter&, const QColor&, int, int)) {
  QPixmap pm = canvas(w, h);
  QPainter p(&pm);
  begin(p);
  plate(p, QRectF(0.5, 0.5, w - 1, h - 1), pressed, 4);
  const QColor ink = pressed ? kLight : kInk;
  if (pressed) p.translate(1, 1);
  glyph(p, ink, w, h);
  return pm;
}

QPixmap paintButton(Button which, bool pressed) {
  switch (which) {
    case Button::Play:
      return labelledButton("PLAY", pressed, [](QPainter& p, const QColor&) { triangle(p, 9, 6, 9, 11, false); });
    case Button::Stop:
      return labelledButton("STOP", pressed, [](QPainter& p, const QColor&) { p.drawRect(QRectF(9, 7, 9, 9)); });
    case Button::Rewind:
      return labelledButton("REWIND", pressed, [](QPainter& p, const QColor&) {
        p.drawRect(QRectF(6, 6, 2, 11));
        triangle(p, 8, 6, 6, 11, true);
        triangle(p, 14, 6, 6, 11, true);
      });
    case Button::Samples:
      return labelledButton("SAMPLES", pressed, [](QPainter& p, const QColor& ink) {
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Six bars of these heights centred on y 11.5, 2.5 pixels apart.
        const int heights[] = {3, 7, 10, 5, 8, 4};
        for (int i = 0; i < 6; ++i) p.drawLine(QPointF(6 + 2.5 * i, 11.5 - heights[i] / 2.0),
                                               QPointF(6 + 2.5 * i, 11.5 + heights[i] / 2.0));
      });
    case Button::TempoMinus:
      return squareButton(25, 21, pressed, [](QPainter& p, const QColor& ink, int w, int h) {
        // A 10 by 3 bar centred on the face: on 25 by 21 its corner is at (7.5, 9).
        p.fillRect(QRectF(w / 2.0 - 5, h / 2.0 - 1.5, 10, 3), ink);
      });
    case Button::TempoPlus:
      return squareButton(25, 21, pressed, [](QPainter& p, const QColor& ink, int w, int h) {
        p.fillRect(QRectF(w / 2.0 - 5, h / 2.0 - 1.5, 10, 3), ink);
        p.fillRect(QRectF(w / 2.0 - 1.5, h / 2.0 - 5, 3, 10), ink);
      });
    case Button::Loop:
      return squareButton(36, 24, pressed, [](QPainter& p, const QColor& ink, int w, int h) {
        loopGlyph(p, w / 2.0, h / 2.0, 8, ink);
      });
  }
  // Reached only by a value outside the enumerators; the null pixmap is returned.
  return {};
}

}  // namespace

QPixmap button(Button which, bool pressed) {
  // Indexed by the enum value, so each Button value must be below 7; a null entry means not
  // painted yet.
  static QPixmap cache[7][2];
  QPixmap& pm = cache[int(which)][pressed ? 1 : 0];
  if (pm.isNull()) pm = paintButton(which, pressed);
  return pm;
}

QPixmap loopToggle() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(32, 36);
  QPainter p(&pm);
  begin(p);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kShade);
  p.drawRoundedRect(QRectF(0.5, 0.5, 31, 35), 5, 5);
  p.setBrush(kDark.darker(130));
  p.setPen(Qt::NoPen);
  // The two windows are drawn from y 2 and y 19, 14 pixels high.
  for (int top : {3, 20}) p.drawRoundedRect(QRectF(6, top - 1, 20, 14), 3, 3);
  return pm;
}

QPixmap loopLed() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(18, 12);
  QPainter p(&pm);
  begin(p);
  // The centre of the gradient lies up and left, so the light looks lit from there.
  QRadialGradient g(QPointF(7, 4), 10);
  g.setColorAt(0, Qt::white);
  g.setColorAt(0.35, kLight);
  g.setColorAt(1, kBright.darker(130));
  p.setPen(QPen(kInk, 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 17, 11), 3, 3);
  return pm;
}

QPixmap grip() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(156, 9);
  QPainter p(&pm);
  begin(p);
  QLinearGradient g(0, 0, 0, 9);
  g.setColorAt(0, kLight);
  g.setColorAt(1, kBright.darker(115));
  p.setPen(QPen(kInk, 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 155, 8), 4, 4);
  p.setPen(QPen(kDark, 1));
  // Seven ridges 4 pixels apart around x 78, from 66 to 90.
  for (int i = -3; i <= 3; ++i) p.drawLine(QPointF(78 + 4 * i, 2.5), QPointF(78 + 4 * i, 6.5));
  return pm;
}

// The labels and recesses of the lower main window are painted into the background, and controls
// are placed over them.
QPixmap mainBackBottom() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(784, 250);
  QPainter p(&pm);
  begin(p);
  QLinearGradient g(0, 0, 0, 250);
  g.setColorAt(0, kBack.lighter(106));
  g.setColorAt(1, kBack.darker(106));
  p.fillRect(area(pm), g);

  // A dark outline with a faint light line one pixel under the bottom edge.
  auto recess = [&](const QRectF& r, const QColor& fill, double radius) {
    p.setPen(QPen(kDark, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(QColor(180, 220, 176, 90), 1));
    p.drawLine(QPointF(r.left() + radius, r.bottom() + 1), QPointF(r.right() - radius, r.bottom() + 1));
  };
  // Transport and tempo.
  recess(QRectF(68.5, 10.5, 170, 142), kBack.darker(110), 8);
  p.setPen(kLight);
  p.setFont(font(8));
  p.drawText(QRectF(104, 13, 48, 12), Qt::AlignCenter, "TEMPO");
  recess(QRectF(106.5, 26.5, 43, 20), kDark, 3);
  // Where the channel volumes stand.
  recess(QRectF(246.5, 10.5, 290, 142), kBack.darker(104), 8);
  // The song sequence: grip track, grid strip and position numbers.
  recess(QRectF(3.5, 170.5, 528, 56), kShade, 6);
  p.fillRect(QRectF(7, 177, 520, 5), kDark.darker(125));
  p.fillRect(QRectF(6, 194, 521, 27), kDark);
  p.setPen(kLight);
  p.setFont(font(10));
  p.drawText(QRectF(10, 228, 56, 16), Qt::AlignVCenter | Qt::AlignLeft, "Measure");
  p.drawText(QRectF(130, 228, 60, 16), Qt::AlignVCenter | Qt::AlignLeft, "Length");
  // Loop/sequencer switch.
  p.setFont(font(8));
  p.drawText(QRectF(583, 211, 40, 12), Qt::AlignVCenter | Qt::AlignLeft, "LOOP");
  p.drawText(QRectF(583, 228, 40, 12), Qt::AlignVCenter | Qt::AlignLeft, "SEQ");
  // Banner frame.
  recess(QRectF(599.5, 15.5, 129, 129), kDark, 4);
  p.setPen(QColor(190, 225, 186));
  p.setFont(font(9, false));
  // The product name goes to the bottom right corner.
  p.drawText(QRectF(600, 232, 176, 14), Qt::AlignRight | Qt::AlignVCenter, ProductInfo::kProduct);
  return pm;
}

QPixmap mainBackTop() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(784, 100);
  QPainter p(&pm);
  begin(p);
  QLinearGradient g(0, 0, 0, 100);
  g.setColorAt(0, kDark.darker(115));
  g.setColorAt(1, kDark);
  p.fillRect(area(pm), g);
  p.setPen(QPen(QColor(157, 232, 153, 28), 1));
  // Faint scan lines every 6 pixels from y 8.
  for (int y = 8; y < 100; y += 6) p.drawLine(0, y, 784, y);
  p.setPen(kLight);
  QFont big = font(34);
  big.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(big);
  p.drawText(QRectF(16, 18, 190, 44), Qt::AlignLeft | Qt::AlignVCenter, "VORTEL");
  p.setPen(QColor(190, 225, 186));
  p.setFont(font(11, false));
  p.drawText(QRectF(18, 62, 190, 18), Qt::AlignLeft | Qt::AlignVCenter, "loop sequencer");
  p.setPen(QPen(kDark.darker(140), 2));
  p.drawLine(0, 99, 784, 99);
  return pm;
}

QPixmap banner() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(120, 120);
  QPainter p(&pm);
  begin(p);
  QRadialGradient g(QPointF(60, 52), 80);
  g.setColorAt(0, kMaroon.lighter(140));
  g.setColorAt(1, kMaroon.darker(140));
  p.fillRect(area(pm), g);
  p.setBrush(Qt::NoBrush);
  // Rings of radius 44, 34 and 24 (the loop ends before 14) in light, bright and light again.
  for (int r = 44, i = 0; r > 14; r -= 10, ++i) {
    p.setPen(QPen(i % 2 ? kBright : kLight, 2));
    p.drawEllipse(QPointF(60, 52), r, r);
  }
  QPainterPath v;
  // The V runs from (38, 30) down to (60, 78) and up to (82, 30).
  v.moveTo(38, 30);
  v.lineTo(60, 78);
  v.lineTo(82, 30);
  p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(v);
  p.setPen(kLight);
  p.setFont(font(12));
  p.drawText(QRectF(0, 98, 120, 18), Qt::AlignCenter, "VORTEL");
  return pm;
}

QPixmap splash() {
  static QPixmap pm;
  if (!pm.isNull()) return pm;
  pm = canvas(450, 350);
  QPainter p(&pm);
  begin(p);
  QLinearGradient g(0, 0, 0, 350);
  g.setColorAt(0, kMaroon.lighter(125));
  g.setColorAt(0.6, kMaroon.darker(150));
  g.setColorAt(1, QColor(24, 20, 22));
  p.fillRect(area(pm), g);
  // A row of level bars, as a loop plays them.
  for (int i = 0; i < 32; ++i) {
    // The product of sine and cosine stays within -1 and 1, so level lies between 0.05 and 0.95
    // and h between 24.5 and 105.5.
    const double level = 0.5 + 0.45 * std::sin(i * 0.55) * std::cos(i * 0.17);
    const double h = 20 + 90 * level;
    QLinearGradient bar(0, 260 - h, 0, 260);
    bar.setColorAt(0, i % 4 == 0 ? kLight : kBright);
    bar.setColorAt(1, kDark);
    // 32 bars 8 wide every 12 pixels from x 33; the last ends at 413, inside the base line from 25
    // to 425.
    p.fillRect(QRectF(33 + i * 12, 260 - h, 8, h), bar);
  }
  p.setPen(QPen(kLight, 1));
  p.drawLine(25, 261, 425, 261);
  QFont title = font(60);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  p.setFont(title);
  // A shadow offset by 3 pixels is drawn first; the white title goes over it.
  p.setPen(QColor(0, 0, 0, 120));
  p.drawText(QRectF(3, 33, 450, 90), Qt::AlignCenter, "VORTEL");
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 30, 450, 90), Qt::AlignCenter, "VORTEL");
  p.setPen(kLight);
  p.setFont(font(14, false));
  p.drawText(QRectF(0, 112, 450, 22), Qt::AlignCenter, "loop sequencer");
  p.setPen(kPale);
  p.setFont(font(11, false));
  p.drawText(QRectF(0, 282, 450, 18), Qt::AlignCenter, QString("Version ") + ProductInfo::kVersion);
  p.setFont(font(11));
  p.drawText(QRectF(0, 312, 450, 18), Qt::AlignCenter, "Click to start");
  p.setPen(QPen(kLight, 1));
  p.setBrush(Qt::NoBrush);
  // Half-pixel edges put the one-pixel frame exactly on the pixel grid.
  p.drawRect(QRectF(0.5, 0.5, 449, 349));
  return pm;
}

// Gives other widgets the button plate, so they match the faces drawn here.
void paintPlate(QPainter& p, const QRectF& r, bool pressed, double radius) { plate(p, r, pressed, radius); }

QFont pictureFont(int pixels, bool bold) { return font(pixels, bold); }

}  // namespace vortel::ui::pictures
