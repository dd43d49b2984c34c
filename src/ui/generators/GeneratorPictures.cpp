/*
 * Paints the generator pictures into transparent pixmaps. plate() draws the outlined rounded face
 * and an optional bold caption. check() reuses a 13 by 13 handle-coloured plate and adds a
 * two-stroke tick when on.
 */
#include "ui/generators/GeneratorPictures.h"

#include <QFont>
#include <QPainter>

namespace vortel::ui::pictures {

QPixmap plate(int w, int h, const QColor& fill, const QString& caption, bool pressed) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(22, 36, 22));
  p.setBrush(pressed ? fill.darker(130) : fill);
  // The half-pixel offset keeps the one-pixel antialiased outline crisp and inside the pixmap.
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
  if (!caption.isEmpty()) {
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, pressed ? 1 : 0, w, h), Qt::AlignCenter, caption);
  }
  return pm;
}

QPixmap check(bool on) {
  QPixmap pm = plate(13, 13, kHandle);
  if (on) {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(22, 36, 22), 2));
    p.drawLine(3, 6, 5, 9);
    p.drawLine(5, 9, 10, 3);
  }
  return pm;
}

}  // namespace vortel::ui::pictures
