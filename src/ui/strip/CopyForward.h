#pragma once
// What the two copy-forward dialogs share: the measure list and the range of target patterns.
//
// Thread: UI.
#include <QComboBox>
#include <QString>
#include <algorithm>
#include <mutex>

#include "core/session/PatternCommands.h"
#include "core/session/Session.h"

namespace vortel::ui {

/// "1 measure", "2 measures" .. "32 measures"; the ninth reads "9 measure".
inline QString measureName(int n) {
  return n == 1 || n == 9 ? QString("%1 measure").arg(n) : QString("%1 measures").arg(n);
}

/// The measure list `measureBox`, starting at "3 measures".
inline QComboBox* measureBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName("measureBox");
  for (int n = 1; n <= 32; ++n) box->addItem(measureName(n));
  box->setCurrentIndex(2);
  return box;
}

/// Last pattern written for list entry `entry`: edit + entry + 1, but never past the last of
/// the `allocated` patterns.
inline int lastForwardTarget(int edit, int entry, int allocated) {
  return std::min(edit + entry + 1, allocated - 1);
}

/// "Ok" of a copy-forward dialog: `write(from, to)` for every allocated pattern after the edit
/// pattern up to the last target of list entry `entry`, under the engine lock; then the song
/// is marked changed.
template <class Write>
void copyForward(Session& session, int entry, const Write& write) {
  Project& project = session.project();
  const int edit = session.editPattern();
  const TPattern& from = *project.song.patterns[size_t(edit)];
  const int last = lastForwardTarget(edit, entry, AllocatedPatterns(project));
  {
    std::lock_guard lock(session.engineLock());
    for (int i = edit + 1; i <= last; ++i)
      if (TPattern* to = project.song.patterns[size_t(i)].get()) write(from, *to);
  }
  project.song.changed = true;
}

}  // namespace vortel::ui
