#include "ui/bank/ChooseSample.h"

#include "ui/bank/LoopManager.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

int chooseSample(MainWindow& main, bool forceHidePatches) {
  auto* manager = main.findChild<LoopManager*>("LoopManager", Qt::FindDirectChildrenOnly);
  return manager ? manager->choose(forceHidePatches) : -1;
}

}  // namespace vortel::ui
