#pragma once
// The splash window (`introForm`): a borderless 450 x 350 picture that slides down from above the
// screen when shown and closes with OK when clicked.
#include <QDialog>

class QLabel;

namespace vortel::ui {

class Animate;

class IntroForm : public QDialog {
  Q_OBJECT
 public:
  /// Moves go through `animate`; the splash's divisor does not follow the animation speed.
  explicit IntroForm(Animate& animate);
  static constexpr double kSlideDivisor = 6;

  /// Above the screen, centred horizontally: where the slide starts.
  void placeAboveScreen();
  /// Where the slide ends.
  QPoint restingPlace() const;
  /// Only a click on the picture closes the splash (not Escape).
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Animate& animate_;
  QLabel* screenimg_;
};

}  // namespace vortel::ui
