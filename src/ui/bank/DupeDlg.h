#pragma once
// `Tdupe_dlg` ("Dupe what?"): whether a duplicate of a DRoX/SWooN pattern sample keeps an editable
// pattern or only the rendered sound ("bounced").
//
// Thread: UI.
#include <QDialog>
#include <optional>

class QRadioButton;

namespace vortel::ui {

class DupeDlg : public QDialog {
  Q_OBJECT
 public:
  explicit DupeDlg(QWidget* parent);
  bool bounced() const;
  void setBounced(bool bounced);

  /// Shows the dialog (through the Dialogs facade): whether to bounce, or nothing on Cancel.
  static std::optional<bool> ask(QWidget* parent);

 private:
  QRadioButton* original_;
  QRadioButton* bounced_;
};

}  // namespace vortel::ui
