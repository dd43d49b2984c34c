/*
 * The user profile dialog edits the main window's Settings: the three text boxes and the role
 * combo are filled from the settings when it is built and written back only by Done, while Load
 * and Default change the banner settings and the banner picture at once. edit runs the dialog and
 * afterwards copies the preview picture onto the main window's banner, however the dialog was
 * closed.
 */
#include "ui/settings/TribeForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/common/Dialogs.h"
#include "ui/common/Pictures.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

// The index into this table is the stored userType, so the 16 entries match the 0 to 15 range
// checked below.
const char* const TribeForm::kRoles[16] = {
    "Solo artist",     "Group member",    "Crew member",   "Tribe member", "Producer",   "Sound designer",
    "DJ / Producer",   "Remixer",         "Sound engineer", "Noise creator", "Sound guru", "Experimentalist",
    "Live artist",     "Audiophile",      "Sound sculptor", "Unidentified species"};

TribeForm::TribeForm(MainWindow& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      EuserName_(new QLineEdit(this)),
      EgroupName_(new QLineEdit(this)),
      Eurl_(new QLineEdit(this)),
      cbUserType_(new QComboBox(this)),
      newBanner_(new QLabel(this)) {
  setObjectName("tribeForm");
  setWindowTitle("User Profile");
  setFixedSize(420, 236);
  int y = 8;
  // Each row is a caption over its box, 48 pixels apart: rows start at y 8, 56, 104 and 152.
  auto row = [&](const char* caption, QWidget* box, const char* name) {
    auto* l = new QLabel(caption, this);
    l->setGeometry(8, y, 260, 16);
    box->setObjectName(name);
    box->setGeometry(8, y + 17, 260, 24);
    y += 48;
  };
  row("User name", EuserName_, "EuserName");
  row("Artist / group name", EgroupName_, "EgroupName");
  row("Your URL", Eurl_, "Eurl");
  row("Role", cbUserType_, "cbUserType");

  newBanner_->setObjectName("newBanner");
  newBanner_->setGeometry(288, 8, 120, 120);
  newBanner_->setScaledContents(true);
  newBanner_->setFrameShape(QFrame::Box);
  // With no child named "Banner" on the main window the preview stays empty.
  if (QLabel* banner = mainBanner()) newBanner_->setPixmap(banner->pixmap());
  auto button = [this](const char* name, const char* text, QRect where, void (TribeForm::*slot)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(where);
    // No button becomes the Enter-key default, so Enter in a text box does not press Load, Default
    // or Done.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
  };
  button("loadBtn", "Load", {288, 134, 56, 26}, &TribeForm::loadBanner);
  button("defaultBtn", "Default", {352, 134, 56, 26}, &TribeForm::defaultBanner);
  button("doneBtn", "Done", {328, 200, 80, 26}, &TribeForm::done);

  const Settings& s = main_.settings();
  for (const char* role : kRoles) cbUserType_->addItem(role);
  // A role number from an edited settings file that names no role selects the first one.
  cbUserType_->setCurrentIndex(s.userType >= 0 && s.userType < 16 ? s.userType : 0);
  EuserName_->setText(QString::fromStdString(s.userName));
  EgroupName_->setText(QString::fromStdString(s.tribeName));
  Eurl_->setText(QString::fromStdString(s.tribeURL));
}

QLabel* TribeForm::mainBanner() const { return main_.findChild<QLabel*>("Banner"); }

void TribeForm::loadBanner() {
  Settings& s = main_.settings();
  const QString file = Dialogs::openFile(this, "Load a logo...", "Bitmaps (*.bmp)", QString::fromStdString(s.logoPath));
  if (file.isEmpty()) return;
  // The folder is remembered even when the picture then fails to load, so the next Load opens
  // there.
  s.logoPath = FolderOf(file.toStdString());
  // Storing a file that cannot be shown would leave the banner empty at every start.
  if (QPixmap picture; !picture.load(file)) {
    Dialogs::tell(this, kBadPicture);
    return;
  }
  s.bannerImg = file.toStdString();
  main_.showBanner();
  if (QLabel* banner = mainBanner()) newBanner_->setPixmap(banner->pixmap());
}

void TribeForm::defaultBanner() {
  Settings& s = main_.settings();
  // Without a banner file set it returns without touching either picture.
  if (s.bannerImg.empty()) return;
  newBanner_->setPixmap(pictures::banner());
  if (QLabel* banner = mainBanner()) banner->setPixmap(pictures::banner());
  s.bannerImg.clear();
}

void TribeForm::done() {
  Settings& s = main_.settings();
  // The combo index is stored as the role number.
  s.userType = cbUserType_->currentIndex();
  s.userName = EuserName_->text().toStdString();
  s.tribeName = EgroupName_->text().toStdString();
  s.tribeURL = Eurl_->text().toStdString();
  accept();
}

void TribeForm::edit(MainWindow& main) {
  TribeForm dialog(main);
  Dialogs::exec(&dialog);
  // The preview is copied whatever the dialog returned, so banner changes made with Load or
  // Default stay even when Done was not pressed.
  if (QLabel* banner = dialog.mainBanner()) banner->setPixmap(dialog.newBanner_->pixmap());
}

}  // namespace vortel::ui
