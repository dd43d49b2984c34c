/*
 * Asks for one whole number. The buttons and the bar all go through setValue, which clamps to the
 * range and updates the box and bar with their signals blocked so neither echoes back. setup sets
 * the range and step before showing, and ask returns whether "Done" closed the dialog; only "Done"
 * copies value_ into result_. Typed text goes through typed, which leaves unfinished input
 * standing.
 */
#include "ui/strip/Parawin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cstdlib>

#include "ui/common/Dialogs.h"

namespace vortel::ui {

Parawin::Parawin(QWidget* mainWindow) : QDialog(mainWindow, Qt::Tool) {
  setObjectName("parawin");
  setWindowTitle("Value editor");
  setFixedSize(216, 141);

  paraLabel_ = new QLabel(this);
  paraLabel_->setObjectName("paraLabel");
  paraLabel_->setGeometry(8, 6, 200, 16);
  paraLabel_->setStyleSheet("font: 11px 'DejaVu Sans';");

  // The step buttons have autoDefault off, so none of them becomes the button that Enter presses.
  auto button = [this](const char* name, const char* text, int x, void (Parawin::*slot)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(x, 28, 32, 24);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
  };
  button("minus10", "<<", 8, &Parawin::minus10);
  button("minus1", "<", 42, &Parawin::minus1);
  button("plus1", ">", 142, &Parawin::plus1);
  button("plus10", ">>", 176, &Parawin::plus10);

  valBox_ = new QLineEdit(this);
  valBox_->setObjectName("valBox");
  valBox_->setMaxLength(4);
  valBox_->setAlignment(Qt::AlignCenter);
  valBox_->setGeometry(78, 29, 60, 22);
  connect(valBox_, &QLineEdit::textChanged, this, &Parawin::typed);

  valBar_ = new QSlider(Qt::Horizontal, this);
  valBar_->setObjectName("valBar");
  valBar_->setTickPosition(QSlider::TicksBothSides);
  valBar_->setGeometry(8, 58, 200, 36);
  connect(valBar_, &QSlider::valueChanged, this, &Parawin::setValue);

  auto* done = new QPushButton("Done", this);
  done->setObjectName("Done");
  done->setGeometry(68, 104, 80, 26);
  connect(done, &QPushButton::clicked, this, &Parawin::doneClicked);
}

Parawin& Parawin::of(QWidget* mainWindow) {
  // Looks among direct children by object name, so repeated calls reuse the one editor that the
  // main window owns.
  if (auto* w = mainWindow->findChild<Parawin*>("parawin", Qt::FindDirectChildrenOnly)) return *w;
  return *new Parawin(mainWindow);
}

void Parawin::setup(int maximum, int minimum, const QString& caption, int value) {
  paraLabel_->setText(caption);
  maximum_ = maximum;
  minimum_ = minimum;
  const int span = std::abs(maximum - minimum);
  // For example, 32..1024 has span 992 and step 50, 0..20 gives 2, and 0..100 gives 10. The range
  // may be given in either order.
  step_ = span <= 20 ? 2 : span > 200 ? 50 : 10;
  {
    // Blocked so that changing the range does not call setValue; the value is set once, just
    // below.
    const QSignalBlocker quiet(valBar_);
    valBar_->setRange(std::min(minimum, maximum), std::max(minimum, maximum));
    valBar_->setTickInterval(step_);
    valBar_->setPageStep(step_);
  }
  value_ = value;
  setValue(value);
}

bool Parawin::ask(int maximum, int minimum, const QString& caption, int value) {
  setup(maximum, minimum, caption, value);
  return Dialogs::exec(this) == QDialog::Accepted;
}

void Parawin::doneClicked() {
  result_ = value_;
  accept();
}

void Parawin::setValue(int v) {
  value_ = std::clamp(v, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  // Without these blocks, setText would run typed and setting the bar would call setValue again.
  const QSignalBlocker quietBox(valBox_);
  const QSignalBlocker quietBar(valBar_);
  valBox_->setText(QString::number(value_));
  valBar_->setValue(value_);
}

// Typing leaves a number being typed standing ("-" on the way to "-5", "1" on the way to "100"
// when the range starts at 32) and takes only numbers in range; a number above the maximum
// cannot become valid by typing on, so it becomes the maximum.
void Parawin::typed(const QString& text) {
  const QString t = text.trimmed();
  // An empty box or a lone sign is left standing as unfinished input.
  if (t.isEmpty() || t == "-" || t == "+") return;
  bool number = false;
  const int n = t.toInt(&number);
  if (!number) {
    const QSignalBlocker quiet(valBox_);
    valBox_->clear();
    return;
  }
  // With range 32..1024, typing 2000 snaps to 1024, while typing 5 stays in the box and value_
  // keeps its previous number.
  if (n > maximum_) {
    setValue(maximum_);
    return;
  }
  if (n < minimum_) return;
  value_ = n;
  const QSignalBlocker quiet(valBar_);
  valBar_->setValue(n);
}

void Parawin::showEvent(QShowEvent* event) {
  // Centres the dialog on the parent's geometry each time it is shown.
  if (QWidget* main = parentWidget()) move(main->geometry().center() - rect().center());
  QDialog::showEvent(event);
}

}  // namespace vortel::ui
