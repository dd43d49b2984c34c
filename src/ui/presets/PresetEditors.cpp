#include "ui/presets/PresetEditors.h"

namespace vortel::ui {

// Placeholders until the preset editors land: every editor ends with Cancel.
bool editDistortion(MainWindow&, TDistortionCurve&) { return false; }
bool editGateMask(MainWindow&, TGateMask&) { return false; }
bool editVariator(MainWindow&, TVariatorSettings&, int) { return false; }
bool editScratch(MainWindow&, TScratchSettings&, int) { return false; }

}  // namespace vortel::ui
