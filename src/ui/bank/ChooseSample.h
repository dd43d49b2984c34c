#pragma once
// The sample manager's services for other windows: choosing a sample for a channel, and the
// WAV import and replace that the DRoX and SWooN editors use for their patch lists.
//
// Thread: UI.
#include <cstdint>

namespace vortel::ui {

class MainWindow;

/// Shows the sample manager in choosing mode (patches hidden when `forceHidePatches`) and
/// returns the chosen slot, or -1 when the user chose nothing.
int chooseSample(MainWindow& main, bool forceHidePatches);
/// The manager's WAV import with kind skPatch: returns the new slot, or -1.
int importPatch(MainWindow& main);
/// The manager's replace of `slot` with a WAV file (with its question and messages).
void replaceSample(MainWindow& main, int slot);

}  // namespace vortel::ui
