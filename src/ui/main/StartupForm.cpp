/*
 * Paints a fixed 280 by 47 splash window centred on the primary screen: a maroon background, a
 * gauge filled in proportion to the percentage, and a loading caption. setProgress clamps the
 * value and calls repaint, so the gauge is drawn even while the caller is busy and no events are
 * processed.
 */
#include "ui/main/StartupForm.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "ui/common/Pictures.h"

namespace vortel::ui {

namespace {
const QRect kGauge(16, 11, 249, 6);
const QColor kGaugeBack(75, 97, 74);
const QColor kGaugeBar(127, 199, 123);
}  // namespace

StartupForm::StartupForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("startUpForm");
  setFixedSize(280, 47);
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void StartupForm::setProgress(int percent) {
  percent_ = std::clamp(percent, 0, 100);
  repaint();
}

void StartupForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colours::kMaroon);
  p.fillRect(kGauge, kGaugeBack);
  // The width uses integer arithmetic: 50 percent fills 249 * 50 / 100 = 124 pixels.
  p.fillRect(QRect(kGauge.topLeft(), QSize(kGauge.width() * percent_ / 100, kGauge.height())), kGaugeBar);
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(96, 24, 180, 16), Qt::AlignLeft | Qt::AlignVCenter, "Vortel is loading...");
}

}  // namespace vortel::ui
