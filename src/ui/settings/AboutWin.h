#pragma once
// The about box (`aboutWin`): the program's name and version over a painted background, and
// three links (web page, fan mail, mailing list) handed to the desktop when clicked.
//
// Thread: UI.
#include <QDialog>

class QLabel;

namespace vortel::ui {

class AboutWin : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWin(QWidget* parent);

  static constexpr const char* kFanmail = "mailto:fanmail@vortel.example.org";
  static constexpr const char* kMailingList = "mailto:list@vortel.example.org";

  /// Creates, shows and frees the box.
  static void show(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vortel::ui
