#pragma once
// Entry points of the DRoX and SWooN editors, called from the Tools menu and the sample manager.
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

}  // namespace vortel::ui
