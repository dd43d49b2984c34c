#pragma once
// "Edit with external unit..." (`editImportPlug`): for a sample that carries a plug-in document,
// the choice between its own plug-in (named in `plugNameLabel`, selected on every show) and
// another edit plug-in.
//
// Thread: UI.
#include <QDialog>

class QLabel;
class QRadioButton;

namespace vortel::ui {

class EditImportPlug : public QDialog {
  Q_OBJECT
 public:
  EditImportPlug(const QString& pluginName, QWidget* parent);
  /// True for "Edit using the original plugin:".
  bool useOriginal() const;
  void setUseOriginal(bool on);

 private:
  QRadioButton* original_;
  QRadioButton* another_;
};

}  // namespace vortel::ui
