#pragma once
// `patchBox`: the song's patch samples listed in a generator editor, with the buttons "Import",
// "Replace" and "Delete" below it. Line n names the n-th skPatch slot in slot order. The editor
// acts on the buttons (GeneratorEditorBase); this class only keeps the list.
//
// Thread: UI.
#include <QWidget>
#include <vector>

#include "core/song/Song.h"

class QListWidget;
class QPushButton;

namespace vortel::ui {

class PatchBox : public QWidget {
  Q_OBJECT
 public:
  explicit PatchBox(QWidget* parent);

  /// Lists the patch samples of `slots`. The slot selected before stays selected while it is
  /// still a patch sample; otherwise the last line is selected.
  void refill(const SampleSlots& slots);
  /// The slot of the selected line, or -1.
  int selectedSlot() const;
  /// Selects the line of `slot` (nothing when it is not listed).
  void selectSlot(int slot);
  int count() const { return int(lineSlots_.size()); }

  QPushButton* importButton() const { return import_; }
  QPushButton* replaceButton() const { return replace_; }
  QPushButton* deleteButton() const { return delete_; }

 private:
  QListWidget* list_;
  QPushButton *import_, *replace_, *delete_;
  std::vector<int> lineSlots_;
};

}  // namespace vortel::ui
