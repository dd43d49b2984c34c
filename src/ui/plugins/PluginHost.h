#pragma once
// The desktop program's plug-in host: the plug-in table for the run, the import/edit chooser,
// and launches with the song stopped and the sound output released meanwhile (restored
// afterwards as when the program gets the focus back). One per main window, as its child
// "pluginHost".
//
// Thread: UI. Nothing here takes the engine lock; launches block in a wait that keeps the
// windows painted (user input is held back until the plug-in has ended).
#include <QObject>
#include <functional>
#include <string>

#include "core/plugins/PluginTable.h"

namespace vortel::ui {

class MainWindow;
class PluginImport;

class PluginHost : public QObject {
  Q_OBJECT
 public:
  explicit PluginHost(MainWindow& main);
  ~PluginHost() override;

  /// The host of `main` (made by installPlugins).
  static PluginHost& of(MainWindow& main);

  PluginTable& table() { return table_; }
  MainWindow& main() { return main_; }
  /// TpluginImport, created once.
  PluginImport& chooser() { return *chooser_; }

  /// Rebuilds the table from the "*.ini" files of `pluginFolder` and tells the user each message
  /// (the settings dialog calls this when the user chooses the plug-in or temporary folder).
  void scan(const std::string& pluginFolder);
  /// The folder whose plug-ins are offered from start-up: the one installed with the program.
  static std::string defaultPluginFolder();

  /// Runs table entry `index` (RunPlugin) with the song stopped and the sound output released;
  /// a plug-in that cannot start is reported to the user. `file1` / `file2` are in-out.
  bool run(int index, std::string& file1, std::string& file2, const std::string& launchFolder);
  /// Calls `work` with the song stopped and the sound output released, then restores it.
  void withOutputReleased(const std::function<void()>& work);
  /// The wait of a launch: windows are painted, user input waits until the plug-in has ended.
  static void keepPainted();
  /// What the callers hand a plug-in as headerA and headerB: the song header's bytes 12 and 13.
  int headerA() const;
  int headerB() const;

 private:
  MainWindow& main_;
  PluginTable table_;
  PluginImport* chooser_;
};

/// Creates the plug-in host of `main` and reads the default plug-in folder.
void installPlugins(MainWindow& main);

}  // namespace vortel::ui
