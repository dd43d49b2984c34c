#pragma once
// "Bounce pattern to loop" (`bouncedlg`): the name of the new loop (preset to "Bounced pattern "
// and the edit pattern counted from 1) and whether it becomes one mono loop or a left and a
// right loop. Its menu item is hidden; the command is reachable from code and tests.
//
// Thread: UI.
#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace vortel::ui {

class BounceDlg : public QDialog {
  Q_OBJECT
 public:
  BounceDlg(int editPattern, QWidget* parent);

  QString loopName() const;
  void setLoopName(const QString& name);
  /// "Convert to 2 separate channels for stereo" chosen.
  bool stereo() const;
  void setStereo(bool on);

 private:
  QLineEdit* nameEdit_;
  QRadioButton* mono_;
  QRadioButton* stereo_;
};

}  // namespace vortel::ui
