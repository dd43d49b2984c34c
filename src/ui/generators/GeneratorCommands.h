#pragma once
// Entry points of the DRoX and SWooN editors and the prerender window, called from the main
// window (Tools menu, "Open song") and the sample manager.
//
// Thread: UI.
#include <functional>

namespace vortel::ui {

class MainWindow;

/// "New DRoX pattern" / "New SWooN pattern": a free slot and a free block, the editor opened
/// on them. Returns the new slot after "Render && Go", or -1.
int newDroxPattern(MainWindow& main);
int newSwoonPattern(MainWindow& main);
/// Opens the editor of a DRoX or SWooN slot. True after "Render && Go".
bool editGeneratorSample(MainWindow& main, int slot);

/// The sample manager's import and replace of skPatch samples, which the editors' `patchBox`
/// uses. The sample manager installs them; while they are unset, Import and Replace do nothing.
struct PatchSampleCommands {
  std::function<int(MainWindow&)> importPatch;             ///< the new slot, or -1
  std::function<bool(MainWindow&, int slot)> replacePatch;  ///< true when the slot changed
};
void setPatchSampleCommands(PatchSampleCommands commands);
const PatchSampleCommands& patchSampleCommands();

/// Shows the prerender window, which renders every DRoX and SWooN pattern in use into its slot
/// (after "Open song" and on "Refresh DRoX / SWooN"; the song may play). Returns the number of
/// slots updated.
int prerenderPatterns(MainWindow& main);

/// Wires the Tools menu's "New DRoX pattern", "New SWooN pattern" and the hidden
/// "Refresh DRoX / SWooN" of `main`.
void installGeneratorCommands(MainWindow& main);

}  // namespace vortel::ui
