#pragma once
// `Tstereo`: what to do with a stereo file, since samples are mono. Four choices (see
// core/wav/Stereo.h), "both channels as separate samples" preselected, one "Ok" button and no
// close icon.
//
// Thread: UI.
#include <QDialog>

class QButtonGroup;

namespace vortel::ui {

class Stereo : public QDialog {
  Q_OBJECT
 public:
  explicit Stereo(QWidget* parent);
  /// The choice 0..3 ticked in `choices`.
  int choice() const;
  void setChoice(int choice);

  /// Shows the dialog (through the Dialogs facade) and returns the choice.
  static int ask(QWidget* parent);

 private:
  QButtonGroup* choices_;
};

}  // namespace vortel::ui
