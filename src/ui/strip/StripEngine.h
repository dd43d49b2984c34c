#pragma once
// Small helpers the strip and its dialogs share for reaching the edit pattern and deciding
// whether the engine must hear an edit at once.
//
// Thread: UI.
#include "core/session/Session.h"
#include "core/song/Records.h"

namespace vortel::ui {

/// The edit pattern's record; null when the table has none there.
inline TPattern* editRecord(Session& s) {
  const int e = s.editPattern();
  return e >= 0 && e < kMaxPatterns ? s.project().song.patterns[size_t(e)].get() : nullptr;
}

/// True while playing when the pattern being rendered is the edit pattern, so that an edit of
/// the edit pattern must reach the engine now. Caller holds the engine lock.
inline bool engineFollowsEdit(Session& s, bool playing) {
  return playing && s.sequencer().playPattern() == s.editPattern();
}

inline void markChanged(Session& s) { s.project().song.changed = true; }

}  // namespace vortel::ui
