/*
 * Builds the fixed-size bounce dialog with absolute geometry. It holds an explanation, a name
 * field preset from DefaultBounceName for the edit pattern, and a mono/stereo radio pair with mono
 * checked. The accessors read and set these widgets directly, and Ok accepts the dialog through
 * addOkCancel.
 */
#include "ui/plugins/BounceDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/render/OfflineRender.h"
#include "ui/plugins/OkCancel.h"

namespace vortel::ui {

BounceDlg::BounceDlg(int editPattern, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      nameEdit_(new QLineEdit(this)),
      mono_(new QRadioButton("Convert to one mono loop", this)),
      stereo_(new QRadioButton("Convert to 2 separate channels for stereo", this)) {
  setObjectName("bouncedlg");
  setWindowTitle("Bounce pattern to loop");
  setFixedSize(320, 208);
  auto* text = new QLabel(
      "This tool renders the current pattern and stores the result in your sample list as a loop. This way you can "
      "cram all the currently used channels into a single one.",
      this);
  text->setWordWrap(true);
  text->setGeometry(8, 6, 304, 60);
  (new QLabel("Please enter a descriptive name here:", this))->setGeometry(8, 70, 304, 16);
  nameEdit_->setObjectName("nameEdit");
  nameEdit_->setGeometry(8, 88, 304, 22);
  // Longer names, whether typed, pasted or set through setLoopName, are cut to 64 characters.
  nameEdit_->setMaxLength(64);
  nameEdit_->setText(QString::fromStdString(DefaultBounceName(editPattern)));
  mono_->setObjectName("monoRadio");
  mono_->setGeometry(8, 118, 304, 20);
  mono_->setChecked(true);
  stereo_->setObjectName("stereoRadio");
  stereo_->setGeometry(8, 140, 304, 20);
  addOkCancel(this, 144, 174);
}

QString BounceDlg::loopName() const { return nameEdit_->text(); }
void BounceDlg::setLoopName(const QString& name) { nameEdit_->setText(name); }
bool BounceDlg::stereo() const { return stereo_->isChecked(); }
// Both radios share this dialog as parent, so Qt's auto-exclusivity unchecks the other one;
// setStereo(false) checks mono.
void BounceDlg::setStereo(bool on) { (on ? stereo_ : mono_)->setChecked(true); }

}  // namespace vortel::ui
