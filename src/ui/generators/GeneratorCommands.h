#pragma once
// Entry points of the DRoX and SWooN editors and the prerender window, called from the main
// window (Tools menu, "Open song") and the sample manager.
//
// Thread: UI.
namespace vortel::ui {

class MainWindow;

/// "New DRoX pattern" / "New SWooN pattern": a free slot and a free block, the editor opened
/// on them. Returns the new slot after "Render && Go", or -1.
int newDroxPattern(MainWindow& main);
int newSwoonPattern(MainWindow& main);
/// Opens the editor of a DRoX or SWooN slot. True after "Render && Go".
bool editGeneratorSample(MainWindow& main, int slot);

/// Shows the prerender window, which renders every DRoX and SWooN pattern in use into its slot
/// (after "Open song" and on "Refresh DRoX / SWooN"; the song may play). Returns the number of
/// slots updated.
int prerenderPatterns(MainWindow& main);

/// Wires the Tools menu's "New DRoX pattern", "New SWooN pattern" and the hidden
/// "Refresh DRoX / SWooN" of `main`.
void installGeneratorCommands(MainWindow& main);

}  // namespace vortel::ui
