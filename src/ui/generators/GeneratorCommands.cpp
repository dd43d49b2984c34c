/*
 * Ties the generator commands to the two editor types. The new-pattern and edit entry points
 * instantiate the shared GeneratorEntry templates for DroxBox or SwoonBox. Prerendering runs the
 * Prerender window over the session. installGeneratorCommands connects the main window's menu
 * actions to these functions.
 */
#include "ui/generators/GeneratorCommands.h"

#include <QAction>

#include "ui/generators/DroxBox.h"
#include "ui/generators/GeneratorEntry.h"
#include "ui/generators/Prerender.h"
#include "ui/generators/SwoonBox.h"

namespace vortel::ui {

int newDroxPattern(MainWindow& main) { return newGeneratorPattern<DroxBox>(main); }

int newSwoonPattern(MainWindow& main) { return newGeneratorPattern<SwoonBox>(main); }

bool editGeneratorSample(MainWindow& main, int slot) {
  const SampleSlots& slots = main.session().project().slots;
  if (!IsUsedSlot(slots, slot)) return false;
  // The slot's kind picks the editor, and any other used slot is refused with false.
  if (slots[slot].kind == skDroxPattern) return editGeneratorPattern<DroxBox>(main, slot);
  if (slots[slot].kind == skSwoonPattern) return editGeneratorPattern<SwoonBox>(main, slot);
  return false;
}

int prerenderPatterns(MainWindow& main) {
  Prerender window(main.session(), &main);
  return window.run();
}

void installGeneratorCommands(MainWindow& main) {
  // An action missing from main is skipped; only the two new-pattern actions are enabled here,
  // while the refresh action's state is left as found.
  if (auto* a = main.findChild<QAction*>("NewDrox1")) {
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main] { newDroxPattern(main); });
  }
  if (auto* a = main.findChild<QAction*>("NewSwoon1")) {
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main] { newSwoonPattern(main); });
  }
  if (auto* a = main.findChild<QAction*>("RefreshGenerators1")) {
    QObject::connect(a, &QAction::triggered, &main, [&main] { prerenderPatterns(main); });
  }
}

}  // namespace vortel::ui
