/*
 * Owns the plug-in table and the chooser dialog for one main window, and wraps each plug-in
 * launch. Playback is stopped and the player deactivated, the plug-in runs through RunPlugin with
 * header bytes 12 and 13 of the song, then the player is reactivated and problems are told to the
 * user. of() finds the host as a direct child named "pluginHost" or creates it, so repeated calls
 * share one table.
 */
#include "ui/plugins/PluginHost.h"

#include <QCoreApplication>
#include <filesystem>

#include "core/plugins/PluginLaunch.h"
#include "core/session/Session.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/plugins/PluginImport.h"

namespace vortel::ui {

PluginHost::PluginHost(MainWindow& main)
    : QObject(&main), main_(main), chooser_(new PluginImport(*this, &main)) {
  setObjectName("pluginHost");
}

PluginHost::~PluginHost() = default;

PluginHost& PluginHost::of(MainWindow& main) {
  auto* host = main.findChild<PluginHost*>("pluginHost", Qt::FindDirectChildrenOnly);
  if (!host) host = new PluginHost(main);
  return *host;
}

std::string PluginHost::defaultPluginFolder() {
  const std::string data = DataFolder();
  std::error_code ec;
  return !data.empty() && std::filesystem::is_directory(data + "/plugins", ec) ? data + "/plugins" : std::string();
}

void PluginHost::scan(const std::string& pluginFolder) {
  for (const Status& st : table_.scan(pluginFolder))
    Dialogs::tell(&main_, QString::fromStdString(st.message));
}

int PluginHost::headerA() const { return main_.session().project().song.header[12]; }
int PluginHost::headerB() const { return main_.session().project().song.header[13]; }

void PluginHost::keepPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void PluginHost::withOutputReleased(const std::function<void()>& work) {
  if (main_.playing()) main_.playStop();
  main_.player().applicationDeactivated();
  work();
  std::string message;
  // The player's message is shown only when the device did not reopen and the player supplied
  // text.
  if (main_.player().applicationActivated(message) != AudioDevice::OpenResult::Opened && !message.empty())
    Dialogs::tell(&main_, QString::fromStdString(message));
}

bool PluginHost::run(int index, std::string& file1, std::string& file2, const std::string& launchFolder) {
  const TPlugin& p = table_.entry(index);
  bool ran = false;
  withOutputReleased([&] {
    ran = RunPlugin(p, headerA(), headerB(), file1, file2, launchFolder, keepPainted);
  });
  // A start failure is reported only for an entry whose used flag is set; otherwise false is
  // returned silently.
  if (!ran && p.used) Dialogs::tell(&main_, QString::fromStdString(PluginStartFailedMessage(p)));
  return ran;
}

void installPlugins(MainWindow& main) { PluginHost::of(main).scan(PluginHost::defaultPluginFolder()); }

}  // namespace vortel::ui
