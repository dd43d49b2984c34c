/*
 * Applies a chosen song length. The hidden action opens the shared value editor with range
 * 32..1024, starting at the allocated count, and only a confirmed value resizes the pattern table.
 */
#include "ui/strip/MaxSongLength.h"

#include <QAction>

#include "core/session/PatternCommands.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongGrid.h"
#include "ui/strip/Parawin.h"

namespace vortel::ui {

void installValueEditor(MainWindow& main) {
  // Makes the editor now, if none exists yet.
  Parawin::of(&main);
  if (auto* a = main.findChild<QAction*>("MaxSongLength1")) {
    a->setEnabled(true);  // still hidden from the menu
    QObject::connect(a, &QAction::triggered, &main, [&main] { maxSongLength(main); });
  }
}

void maxSongLength(MainWindow& main) {
  Project& p = main.session().project();
  const int allocated = AllocatedPatterns(p);
  Parawin& win = Parawin::of(&main);
  if (!win.ask(1024, 32, "Max. number of patterns in this song", allocated)) return;
  const int last = win.resultValue() - 1;
  // Choosing 48 gives last = 47. The question is asked only when this cuts below the song end, and
  // only Yes goes on.
  if (last < SongEnd(p) && Dialogs::ask(&main, kFreeUsedPatternsQuestion) != Dialogs::Answer::Yes) return;
  // The edit pattern must stay an allocated one: it moves to the new last pattern.
  if (main.session().editPattern() > last) {
    main.session().selectPattern(last, main.playing());
    main.grid().setFocusColumn(last);
  }
  main.patterns().setLength(last);
  if (last + 1 < allocated) p.song.changed = true;
  main.afterEdit();
}

}  // namespace vortel::ui
