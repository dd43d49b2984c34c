#pragma once
// The value editor (`parawin`, "Value editor"): asks for one whole number in a range with the
// caption `paraLabel`, the buttons "<<" `minus10`, "<" `minus1`, ">" `plus1`, ">>" `plus10`, the
// number box `valBox`, the track bar `valBar` and "Done". It lives for the whole run beside the
// main window and keeps its last result between uses.
//
// Only "Done" gives a result: closing the window any other way leaves the result as it was and
// ask() returns false, so a caller acts only on a value the user confirmed.
//
// Thread: UI.
#include <QDialog>

class QLabel;
class QLineEdit;
class QSlider;

namespace vortel::ui {

class Parawin : public QDialog {
  Q_OBJECT
 public:
  explicit Parawin(QWidget* mainWindow);

  /// The one value editor of `mainWindow`, made on first use.
  static Parawin& of(QWidget* mainWindow);

  /// Shows `caption`, takes the range and `value`, and sets the box and the bar. The step of
  /// "<<" and ">>" (and the bar's tick spacing) is 2 for a range of at most 20, 50 for one above
  /// 200, else 10.
  void setup(int maximum, int minimum, const QString& caption, int value);
  /// setup(), then the window shown modally, centred on the main window. True when it was
  /// closed with "Done"; resultValue() then holds the value.
  bool ask(int maximum, int minimum, const QString& caption, int value);

  int value() const { return value_; }
  /// The value last confirmed with "Done" (QDialog::result() is the dialog code).
  int resultValue() const { return result_; }
  int step() const { return step_; }

 public Q_SLOTS:
  void minus10() { setValue(value_ - step_); }
  void minus1() { setValue(value_ - 1); }
  void plus1() { setValue(value_ + 1); }
  void plus10() { setValue(value_ + step_); }
  /// "Done": the value becomes the result and the window closes.
  void doneClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /// Takes `v`, held to the range, and shows it in the box and on the bar.
  void setValue(int v);
  void typed(const QString& text);

  QLabel* paraLabel_;
  QLineEdit* valBox_;
  QSlider* valBar_;
  int minimum_ = 0, maximum_ = 0;
  int value_ = 0;
  int result_ = 0;
  int step_ = 10;
};

}  // namespace vortel::ui
