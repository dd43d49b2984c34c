#pragma once
// The four preset editors as the channel strip opens them. Each edits the live block in the
// edit pattern (every change written under the engine lock, so a playing song follows it);
// the caller keeps a copy and puts it back when the editor ends with Cancel.
//
// Thread: UI.
#include "core/song/Records.h"

namespace vortel::ui {

class MainWindow;

/// True when the editor ended with OK.
bool editDistortion(MainWindow& main, TDistortionCurve& live);
bool editGateMask(MainWindow& main, TGateMask& live);
/// `slot`: the channel's sample (any index; the slot guard decides whether it has audio).
bool editVariator(MainWindow& main, TVariatorSettings& live, int slot);
bool editScratch(MainWindow& main, TScratchSettings& live, int slot);

}  // namespace vortel::ui
