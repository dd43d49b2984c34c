/*
 * Builds the modal about box: the product name and codename centred on a gradient, and three
 * caption-and-link rows. Each link label stores its full address in an "address" property and is
 * watched by the dialog's event filter. A mouse release on a watched label opens that address
 * through the dialog facade.
 */
#include "ui/settings/AboutWin.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "ui/common/Dialogs.h"
#include "ui/common/Pictures.h"
#include "ui/model/Settings.h"

namespace vortel::ui {

AboutWin::AboutWin(QWidget* parent) : QDialog(parent) {
  setObjectName("aboutWin");
  setWindowTitle(" ");
  setFixedSize(400, 200);
  const QString text = "color: rgb(201,248,199);";
  // Each line spans the full 400-pixel width. Its label is 10 pixels taller than the font size.
  auto centred = [&](const QString& line, int y, int size) {
    auto* l = new QLabel(line, this);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(0, y, 400, size + 10);
    l->setStyleSheet(text + QString("font: bold %1px 'DejaVu Sans';").arg(size));
  };
  centred(ProductInfo::kProduct, 24, 20);
  centred(ProductInfo::kCodename, 56, 12);
  const std::pair<const char*, QString> rows[] = {{"Internet homepage:", ProductInfo::kWebAddress},
                                                   {"Fanmail / Email:", kFanmail},
                                                   {"Mailinglist:", kMailingList}};
  const char* names[] = {"homepageLink", "mailLink", "listLink"};
  int y = 104;
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(rows[i].first, this);
    caption->setGeometry(40, y, 130, 18);
    caption->setStyleSheet(text);
    QString shown = rows[i].second;
    // Only the displayed text loses the "mailto:" prefix. The property set below keeps the full
    // address, which is what gets opened.
    shown.remove("mailto:");
    auto* link = new QLabel(shown, this);
    link->setObjectName(names[i]);
    link->setProperty("address", rows[i].second);
    link->setGeometry(170, y, 200, 18);
    link->setStyleSheet("color: white; text-decoration: underline;");
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    y += 24;
  }
}

void AboutWin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, colours::kDark);
  g.setColorAt(1, colours::kMaroon);
  p.fillRect(rect(), g);
}

bool AboutWin::eventFilter(QObject* watched, QEvent* event) {
  // Only objects with an "address" property open anything. The event is then consumed so the label
  // does nothing more with it.
  if (event->type() == QEvent::MouseButtonRelease && watched->property("address").isValid()) {
    Dialogs::openUrl(watched->property("address").toString());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void AboutWin::show(QWidget* parent) {
  // Runs modally on the stack, and the box is destroyed when it closes.
  AboutWin box(parent);
  Dialogs::exec(&box);
}

}  // namespace vortel::ui
