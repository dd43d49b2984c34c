/*
 * A borderless splash dialog whose show starts an animated move to its resting place.
 * placeAboveScreen must run before show for that move to be a slide from above. A mouse release on
 * the picture accepts the dialog.
 */
#include "ui/main/IntroForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "ui/common/Animate.h"
#include "ui/common/Pictures.h"

namespace vortel::ui {

namespace {
QRect screenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024 x 768 area is assumed.
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

IntroForm::IntroForm(Animate& animate)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), animate_(animate), screenimg_(new QLabel(this)) {
  setObjectName("introForm");
  setWindowTitle("Vortel");
  setFixedSize(450, 350);
  screenimg_->setObjectName("screenimg");
  screenimg_->setPixmap(pictures::splash());
  screenimg_->setGeometry(0, 0, 450, 350);
  screenimg_->installEventFilter(this);
  screenimg_->setCursor(Qt::PointingHandCursor);
}

void IntroForm::placeAboveScreen() {
  const QRect s = screenArea();
  move(s.left() + s.width() / 2 - 225, s.top() - 350);
}

QPoint IntroForm::restingPlace() const {
  const QRect s = screenArea();
  // 225 is half the 450 width. Using - 145 rather than - 175 leaves the window 30 pixels below the
  // screen's centre.
  return {s.left() + s.width() / 2 - 225, s.top() + s.height() / 2 - 145};
}

void IntroForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QPoint to = restingPlace();
  animate_.move(this, to.x(), to.y(), kSlideDivisor);
}

bool IntroForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == screenimg_ && event->type() == QEvent::MouseButtonRelease) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vortel::ui
