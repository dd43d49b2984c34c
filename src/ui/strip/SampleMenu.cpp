/*
 * A pop-up frame whose grid is emptied and refilled by build and placed on the screen by popup.
 * Each item button calls choose with its object name; choose hides the menu and then emits chosen.
 * While build places widgets, columns_ counts how many land in each grid column.
 */
#include "ui/strip/SampleMenu.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QPushButton>

#include "ui/common/Pictures.h"

namespace vortel::ui {

// The layout made here is the one build fetches through layout() and refills.
SampleMenu::SampleMenu(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName("SampleMenu");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setStyleSheet(
      "vortel--ui--SampleMenu { background: rgb(75,97,74); border: 1px solid rgb(22,36,22); }"
      "QPushButton { color: rgb(201,248,199); background: transparent; border: none; text-align: left;"
      " padding: 1px 8px; font: 11px 'DejaVu Sans'; }"
      "QPushButton:hover { background: rgb(157,232,153); color: rgb(22,36,22); }"
      "QFrame#separator { background: rgb(105,130,105); }");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(0);
}

void SampleMenu::build(const std::vector<std::pair<int, QString>>& samples) {
  auto* grid = static_cast<QGridLayout*>(layout());
  // takeAt(0) removes the first item on each pass, so the loop ends when the grid is empty. Each
  // widget is deleted along with its item.
  while (QLayoutItem* item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  columns_.clear();
  const int rows = rowsFor(int(samples.size()));
  int row = 0, column = 0;
  auto place = [&](QWidget* w) {
    grid->addWidget(w, row++, column);
    if (columns_.size() <= size_t(column)) columns_.push_back(0);
    ++columns_[size_t(column)];
  };
  auto item = [&](const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, name] { choose(name); });
    place(b);
  };
  item("SManReq", "Sample Manager");
  item("ClrChnReq", "Clear");
  auto* separator = new QFrame(this);
  separator->setObjectName("separator");
  separator->setFixedHeight(1);
  place(separator);
  for (size_t i = 0; i < samples.size(); ++i) {
    // A new column at item i > 0 whose position counting the three top items is a multiple of
    // the column height.
    if (i > 0 && (int(i) + 3) % rows == 0) {
      // With 12 rows and 20 samples the break comes at i = 9, so columns_ becomes {12, 11}.
      ++column;
      row = 0;
    }
    // Slot 7 gives the item name TI007. Each & is doubled so the button shows it rather than
    // reading it as a shortcut mark.
    item(QString("TI%1").arg(samples[i].first, 3, 10, QChar('0')), QString(samples[i].second.left(18)).replace("&", "&&"));
  }
}

void SampleMenu::popup(const QPoint& globalPos) {
  // The menu is sized first so width() and height() below are its own. With no screen at the
  // point, it opens there unmoved.
  adjustSize();
  // Kept on the screen, as a menu opened near its edge would be.
  QPoint at = globalPos;
  if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
    const QRect room = screen->availableGeometry();
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - height())));
  }
  move(at);
  show();
}

void SampleMenu::choose(const QString& itemName) {
  hide();
  Q_EMIT chosen(itemName);
}

}  // namespace vortel::ui
