#pragma once
// `samplePop`: the pop-up menu of patch samples from which a generator track or channel takes
// its sound. It is rebuilt on every pop-up: one item per skPatch slot in slot order, captioned
// with the first 18 characters of the slot's name, laid out in columns (a new column every 18
// items when there are 90 or more, else every 12). An item carries its slot index as three
// digits in its object name ("Sample007") and is read back from it.
//
// Thread: UI.
#include <QMenu>

#include "core/song/Song.h"

namespace vortel::ui {

class PatchPopup : public QMenu {
  Q_OBJECT
 public:
  explicit PatchPopup(QWidget* parent);

  /// Rebuilds the items from `slots`. Returns how many there are.
  int rebuild(const SampleSlots& slots);
  /// True when item i (0-based) of `count` items starts a new column.
  static bool breaksBefore(int i, int count);
  /// The slot an item names (0..199), or -1.
  static int slotOf(const QAction* item);

 Q_SIGNALS:
  /// An item was chosen.
  void chosen(int slot);
};

}  // namespace vortel::ui
