/*
 * Paints the editor's small pixmaps on the fly with QPainter: transparent ones for markers and
 * arrows, and an opaque strip of step numbers on the panel's green.
 */
#include "ui/generators/SwoonPictures.h"

#include <QFont>
#include <QPainter>

namespace vortel::ui::pictures {

QPixmap dot(const QColor& fill) {
  QPixmap pm(8, 8);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(22, 36, 22));
  p.setBrush(fill);
  // The 7-pixel circle, offset by half a pixel, keeps the one-pixel outline inside the 8 x 8
  // pixmap.
  p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
  return pm;
}

QPixmap upArrow(const QColor& fill) {
  QPixmap pm(11, 8);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(QPolygonF({QPointF(5.5, 0), QPointF(11, 8), QPointF(0, 8)}));
  return pm;
}

QPixmap stepNumbers(int steps, int cellWidth) {
  QPixmap pm(steps * cellWidth, 14);
  pm.fill(QColor(58, 76, 58));
  QPainter p(&pm);
  QFont f("DejaVu Sans");
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(QColor(201, 248, 199));
  for (int s = 0; s < steps; ++s) p.drawText(QRect(s * cellWidth, 0, cellWidth, 14), Qt::AlignCenter, QString::number(s + 1));
  return pm;
}

}  // namespace vortel::ui::pictures
