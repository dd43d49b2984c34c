#pragma once
// Entry points of the plug-in host, called from the sample manager: import through an import
// plug-in, and edit a sample with its own plug-in or a chosen edit plug-in. The data travel as
// files in a private folder made for each launch inside the temporary folder and removed
// afterwards. Playback is stopped and the sound output released while a plug-in runs.
//
// Thread: UI. Slots change through the session (fillNewSlot, replaceSlot), which take the engine
// lock for the swap only.
namespace vortel::ui {

class MainWindow;

/// "External": imports a new sample through an import plug-in the user chooses. Returns the new
/// slot (the left one of a stereo pair), or -1.
int importWithPlugin(MainWindow& main);
/// Edits the sample in `slot` with a plug-in: one that carries a plug-in document is offered to
/// its own plug-in or another edit plug-in ("Edit with external unit..."), any other goes to the
/// edit plug-in the user chooses. True when the slot changed.
bool editWithPlugin(MainWindow& main, int slot);

/// "There are currently no sample-editor plugins installed..."
inline constexpr const char* kNoEditPluginsMessage = "There are currently no sample-editor plugins installed...";

}  // namespace vortel::ui
