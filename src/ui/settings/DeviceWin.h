#pragma once
// The "System settings" dialog (`DeviceWin`, a tool window with "Done"): the output type, the
// output device, the buffer size and the temporary and plug-in folders. Every change takes effect
// at once: an output change makes the main window open its output again with the new settings
// (asking Retry/Ignore when the device cannot be had), a folder change asks for a new plug-in scan.
// The output controls are disabled, and ignored, while the song plays; the folder buttons are not.
// The values go to the settings file at exit (the main window writes them); the plug-in folder is
// not a setting and is held here for the run.
//
// Thread: UI. Touches no engine state itself: the output is reopened by the main window while
// nothing plays.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vortel::ui {

class MainWindow;

class DeviceWin : public QDialog {
  Q_OBJECT
 public:
  explicit DeviceWin(MainWindow& main);

  /// Fills the controls from the settings; a stored device index that fits no entry of the
  /// device list falls back on the default output and is stored so.
  void refresh();
  /// Shows the dialog modally ("Done" closes it).
  void run();

  /// The plug-in folder chosen in this run; empty until one is chosen.
  const std::string& pluginFolder() const { return pluginFolder_; }

  // The controls' actions (public for tests).
  void devlistClick(int row);
  void driverTypeChange(int item);
  void bufferComboChange(int item);
  void selectTempClick();
  void selectPluginClick();

  static constexpr const char* kDeviceText =
      "Select the soundcard you wish to use with Vortel from this list. If you are not sure then take the first "
      "one in the list...";
  static constexpr const char* kLiveRefused =
      "The sound device refused blocks of %1 frames: \"Rapid & responsive\" is used instead.";

 Q_SIGNALS:
  /// The plug-ins are to be scanned again. `pluginFolder` is empty when none is set or it does
  /// not exist: the plug-in table is then empty (nothing is searched).
  void rescanPlugins(const QString& pluginFolder, const QString& tempFolder);

 private:
  void fillDevices();
  void folderChosen();

  MainWindow& main_;
  std::string pluginFolder_;
  QListWidget* devlist_;
  QComboBox* driverType_;
  QComboBox* bufferCombo_;
  QLabel* temppathlabel_;
  QLabel* pluginpathlabel_;
  bool filling_ = false;  ///< the controls are being filled: their change signals are not actions
};

/// Creates the dialog for the main window's run and wires Tools "System settings" to it.
DeviceWin* installDeviceWin(MainWindow& main);

}  // namespace vortel::ui
