#pragma once
// The user profile (`tribeForm`, "User Profile"): the user's name, artist or group name, web
// address and role, which new songs take as author, group and web page, and the banner picture
// of the main window ("Load" a bitmap or go back to the "Default" one). The main window's
// `bannerBtn` opens it.
//
// Thread: UI. Only settings and the banner picture change; no song state.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vortel::ui {

class MainWindow;

class TribeForm : public QDialog {
  Q_OBJECT
 public:
  /// Fills the boxes from the main window's settings and shows its banner in `newBanner`.
  explicit TribeForm(MainWindow& main);

  /// The roles of `cbUserType`; `UserType` is the index.
  static const char* const kRoles[16];
  static constexpr const char* kBadPicture =
      "This file could not be read as a picture.\r\nYour banner stays as it was.";

  /// Runs the dialog for the main window; afterwards the main window shows `newBanner`.
  static void edit(MainWindow& main);

 public Q_SLOTS:
  /// "Load": a bitmap becomes the banner. A file that is no readable picture changes nothing and
  /// is reported.
  void loadBanner();
  /// "Default": the built-in banner again (only when a banner file is set).
  void defaultBanner();
  /// "Done": the boxes and the role into the settings.
  void done();

 private:
  QLabel* mainBanner() const;

  MainWindow& main_;
  QLineEdit* EuserName_;
  QLineEdit* EgroupName_;
  QLineEdit* Eurl_;
  QComboBox* cbUserType_;
  QLabel* newBanner_;
};

}  // namespace vortel::ui
