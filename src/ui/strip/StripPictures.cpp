/*
 * Paints the pixmaps of the channel strip and its dialogs. Each public painter looks up its key in
 * one function-level hash through cached. It paints on a fresh canvas only when that entry is
 * still null, and otherwise returns the stored pixmap. Keys carry the sizes and states that change
 * the picture, so each caption, size and pressed state is painted once. panelBack draws the
 * backdrop that the side, channel and pair panels share.
 */
#include "ui/strip/StripPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "ui/common/Pictures.h"

namespace vortel::ui::strippictures {

using namespace colours;

namespace {

const QColor kInk{22, 36, 22};
const QColor kShade{58, 76, 58};

using pictures::area;
using pictures::canvas;
using pictures::paintPlate;
QFont font(int pixels, bool bold = true) { return pictures::pictureFont(pixels, bold); }

/// A panel backdrop: dark gradient with faint lines, a rim and a caption in the corner.
QPixmap panelBack(int w, int h, const char* caption) {
  QPixmap pm = canvas(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, kShade.lighter(108));
  g.setColorAt(1, kDark.darker(110));
  p.fillRect(area(pm), g);
  p.setPen(QPen(QColor(157, 232, 153, 22), 1));
  for (int y = 8; y < h; y += 6) p.drawLine(0, y, w, y);
  p.setPen(QPen(kDark.darker(150), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1, 1, w - 2, h - 2));
  if (caption) {
    p.setPen(kLight);
    p.setFont(font(9));
    p.drawText(QRectF(10, 4, 120, 14), Qt::AlignLeft | Qt::AlignVCenter, caption);
  }
  return pm;
}

QPixmap& cached(const QString& key) {
  // operator[] inserts a null pixmap for a new key, which is how callers tell that an entry is
  // still unpainted.
  static QHash<QString, QPixmap> cache;
  return cache[key];
}

}  // namespace

QPixmap textButton(const QString& caption, int w, int h, bool pressed) {
  QPixmap& pm = cached(QString("btn|%1|%2|%3|%4").arg(caption).arg(w).arg(h).arg(pressed));
  if (!pm.isNull()) return pm;
  pm = canvas(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paintPlate(p, QRectF(0.5, 0.5, w - 1, h - 1), pressed, 4);
  // A pressed button shifts its caption one pixel down and right and draws it light.
  if (pressed) p.translate(1, 1);
  p.setPen(pressed ? kLight : kInk);
  QFont f = font(10);
  while (f.pixelSize() > 7 && QFontMetrics(f).horizontalAdvance(caption) > w - 6) f.setPixelSize(f.pixelSize() - 1);
  p.setFont(f);
  p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, caption);
  return pm;
}

QPixmap volumeKnob() {
  QPixmap& pm = cached("volumeKnob");
  if (!pm.isNull()) return pm;
  pm = canvas(10, 20);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paintPlate(p, QRectF(0.5, 0.5, 9, 19), false, 2);
  p.setPen(QPen(kInk, 1));
  // A horizontal grip line runs across the middle; sideKnob draws a vertical one instead.
  p.drawLine(QPointF(2, 10), QPointF(8, 10));
  return pm;
}

QPixmap sideKnob() {
  QPixmap& pm = cached("sideKnob");
  if (!pm.isNull()) return pm;
  pm = canvas(10, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paintPlate(p, QRectF(0.5, 0.5, 9, 15), false, 2);
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(5, 3), QPointF(5, 13));
  return pm;
}

QPixmap track(int w, int h) {
  // Keyed by size: the pitch dialog asks for 315 x 8 and the pair panel for 78 x 8.
  QPixmap& pm = cached(QString("track|%1|%2").arg(w).arg(h));
  if (!pm.isNull()) return pm;
  pm = canvas(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kDark.darker(125));
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
  return pm;
}

QPixmap mixLed() {
  QPixmap& pm = cached("mixLed");
  if (!pm.isNull()) return pm;
  pm = canvas(8, 10);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient centre at (3, 3) puts the white spot up and left of the LED's middle.
  QRadialGradient g(QPointF(3, 3), 7);
  g.setColorAt(0, Qt::white);
  g.setColorAt(0.4, QColor(255, 120, 90));
  g.setColorAt(1, kPlaying.darker(130));
  p.setPen(QPen(kInk, 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 7, 9), 2, 2);
  return pm;
}

QPixmap sidePanelBack(int w) {
  QPixmap& pm = cached(QString("side|%1").arg(w));
  // Keyed by width only: side panels are always 100 high and have no caption.
  if (pm.isNull()) pm = panelBack(w, 100, nullptr);
  return pm;
}

QPixmap channelPanelBack() {
  QPixmap& pm = cached("channelPanel");
  if (pm.isNull()) pm = panelBack(432, 100, "CHANNEL");
  return pm;
}

QPixmap scratchBack() {
  QPixmap& pm = cached("scratchBack");
  if (!pm.isNull()) return pm;
  pm = canvas(90, 84);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kShade.darker(115));
  p.drawRoundedRect(QRectF(0.5, 0.5, 89, 83), 6, 6);
  p.setPen(QPen(kBright, 1.5));
  p.setBrush(Qt::NoBrush);
  // A circle of radius 38 centred in the 90 x 84 plate.
  p.drawEllipse(QPointF(45, 42), 38, 38);
  return pm;
}

QPixmap greyBack() {
  QPixmap& pm = cached("greyBack");
  if (!pm.isNull()) return pm;
  pm = canvas(96, 88);
  QPainter p(&pm);
  p.fillRect(area(pm), QColor(128, 128, 128));
  p.setPen(QColor(170, 170, 170));
  p.setFont(font(9));
  p.drawText(area(pm), Qt::AlignCenter, "no sound");
  return pm;
}

QPixmap mixPanelBack() {
  QPixmap& pm = cached("mixPanel");
  if (!pm.isNull()) return pm;
  pm = panelBack(430, 100, "PAIR");
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(kLight);
  p.setFont(font(8));
  p.drawText(QRectF(126, 16, 90, 12), Qt::AlignLeft | Qt::AlignVCenter, "DELAY SEND");
  // The pair panel adds the delay-send caption and its 78 px track at (130, 40) over the shared
  // backdrop.
  p.drawPixmap(130, 40, track(78, 8));
  return pm;
}

QPixmap pitchCover() {
  QPixmap& pm = cached("pitchCover");
  if (!pm.isNull()) return pm;
  pm = canvas(100, 34);
  QPainter p(&pm);
  p.fillRect(area(pm), kShade);
  p.setPen(QPen(kDark.darker(130), 1));
  // Diagonals every 6 px start at x -34 so the hatch also covers the left corner.
  for (int x = -34; x < 100; x += 6) p.drawLine(x, 34, x + 34, 0);
  return pm;
}

QPixmap closeArea(int w, int h) {
  QPixmap& pm = cached(QString("close|%1|%2").arg(w).arg(h));
  if (!pm.isNull()) return pm;
  pm = canvas(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kDark);
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
  p.setPen(QPen(kLight, 2, Qt::SolidLine, Qt::RoundCap));
  const QPointF c(w / 2.0, h / 2.0);
  // Two 8 px diagonals through the centre make the cross.
  p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
  p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
  return pm;
}

}  // namespace vortel::ui::strippictures
