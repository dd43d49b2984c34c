#include "ui/plugins/PluginCommands.h"

namespace vortel::ui {

// Placeholders until the plug-in host lands.
int importWithPlugin(MainWindow&) { return -1; }
bool editWithPlugin(MainWindow&, int) { return false; }

}  // namespace vortel::ui
