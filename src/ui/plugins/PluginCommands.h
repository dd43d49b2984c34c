#pragma once
// Entry points of the plug-in host, called from the sample manager.
//
// Thread: UI.
namespace vortel::ui {

class MainWindow;

/// "External": imports a new sample through an import plug-in the user chooses. Returns the new
/// slot, or -1.
int importWithPlugin(MainWindow& main);
/// Edits the sample in `slot` with a plug-in. True when the slot changed.
bool editWithPlugin(MainWindow& main, int slot);

}  // namespace vortel::ui
