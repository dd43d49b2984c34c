/*
 * Forwards other windows' sample requests to the sample manager dialog, found as the main window's
 * direct child named "LoopManager". Without one, the int calls return -1 and replaceSample does
 * nothing.
 */
#include "ui/bank/ChooseSample.h"

#include "ui/bank/LoopManager.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

namespace {

LoopManager* manager(MainWindow& main) {
  return main.findChild<LoopManager*>("LoopManager", Qt::FindDirectChildrenOnly);
}

}  // namespace

int chooseSample(MainWindow& main, bool forceHidePatches) {
  LoopManager* m = manager(main);
  return m ? m->choose(forceHidePatches) : -1;
}

int importPatch(MainWindow& main) {
  LoopManager* m = manager(main);
  return m ? m->importSample(skPatch) : -1;
}

void replaceSample(MainWindow& main, int slot) {
  if (LoopManager* m = manager(main)) m->replaceSample(slot);
}

}  // namespace vortel::ui
