#include "ui/generators/GeneratorCommands.h"

namespace vortel::ui {

// Placeholders until the generator editors land.
int newDroxPattern(MainWindow&) { return -1; }
int newSwoonPattern(MainWindow&) { return -1; }
bool editGeneratorSample(MainWindow&, int) { return false; }

}  // namespace vortel::ui
