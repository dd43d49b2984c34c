#pragma once
// Choosing a sample for a channel through the sample manager in its choosing mode.
//
// Thread: UI.
namespace vortel::ui {

class MainWindow;

/// Shows the sample manager in choosing mode (patches hidden when `forceHidePatches`) and
/// returns the chosen slot, or -1 when the user chose nothing.
int chooseSample(MainWindow& main, bool forceHidePatches);

}  // namespace vortel::ui
