#include "ui/generators/GeneratorCommands.h"

#include <QAction>

#include "ui/generators/DroxBox.h"
#include "ui/generators/GeneratorEntry.h"
#include "ui/generators/Prerender.h"

namespace vortel::ui {

int newDroxPattern(MainWindow& main) { return newGeneratorPattern<DroxBox>(main); }

// The SWooN editor arrives later.
int newSwoonPattern(MainWindow&) { return -1; }

bool editGeneratorSample(MainWindow& main, int slot) {
  const SampleSlots& slots = main.session().project().slots;
  if (!IsUsedSlot(slots, slot)) return false;
  if (slots[slot].kind == skDroxPattern) return editGeneratorPattern<DroxBox>(main, slot);
  return false;
}

int prerenderPatterns(MainWindow& main) {
  Prerender window(main.session(), &main);
  return window.run();
}

void installGeneratorCommands(MainWindow& main) {
  if (auto* a = main.findChild<QAction*>("NewDrox1")) {
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main] { newDroxPattern(main); });
  }
  // "New SWooN pattern" stays disabled until the SWooN editor is there.
  if (auto* a = main.findChild<QAction*>("RefreshGenerators1")) {
    QObject::connect(a, &QAction::triggered, &main, [&main] { prerenderPatterns(main); });
  }
}

}  // namespace vortel::ui
