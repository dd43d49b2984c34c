#pragma once
// The preset list every preset editor shows beside its picture: the list box `PresetBox` with
// the names of the presets in use, and "Add current to list", "Use selected" and "Delete from
// list". Adding asks for a name (the preset name dialog), and both adding and deleting save the
// file; the list is read back from the file only after a save that succeeded, so a failed save
// never takes away what the user sees in the list.
//
// Thread: UI. "Use selected" writes the edited block under the engine lock; the list itself
// belongs to the UI thread.
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/Status.h"
#include "ui/presets/PresetFiles.h"

class QDialog;
class QListWidget;

namespace vortel::ui {

/// A colour given as one number in 0x00BBGGRR order.
inline QColor colourOf(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

/// One editor's preset list as the panel sees it.
class PresetAccess {
 public:
  virtual ~PresetAccess() = default;
  /// The slots in use, in slot order, with their names.
  virtual std::vector<std::pair<int, QString>> entries() const = 0;
  /// The first empty slot, or -1.
  virtual int firstFree() const = 0;
  /// A copy of the edited block, named `name` (up to 64 characters), into `slot`.
  virtual void storeCurrent(int slot, const QString& name) = 0;
  /// Preset `slot` into the edited block, under the engine lock.
  virtual void use(int slot) = 0;
  virtual void clear(int slot) = 0;
  virtual Status save() = 0;
  virtual Status load() = 0;
};

/// A preset list of one block type bound to the live block it edits.
template <class Block>
class PresetBinding final : public PresetAccess {
 public:
  /// `adapt` runs on the block right after a preset is copied in, still under the lock (the
  /// variator and scratch editors recompute positions for their sample there).
  PresetBinding(PresetList<Block>& list, std::string folder, Block& live, std::mutex& lock,
                std::function<void(Block&)> adapt = {})
      : list_(list), folder_(std::move(folder)), live_(live), lock_(lock), adapt_(std::move(adapt)) {}

  std::vector<std::pair<int, QString>> entries() const override {
    std::vector<std::pair<int, QString>> out;
    for (int i = 0; i < kPresetSlots; ++i)
      if (const auto& p = list_[size_t(i)]) {
        const auto name = p->name.view();
        out.emplace_back(i, QString::fromLatin1(name.data(), qsizetype(name.size())));
      }
    return out;
  }
  int firstFree() const override {
    for (int i = 0; i < kPresetSlots; ++i)
      if (!list_[size_t(i)]) return i;
    return -1;
  }
  void storeCurrent(int slot, const QString& name) override {
    Block b = live_;
    b.name.assign(name.left(64).toLatin1().toStdString());
    list_[size_t(slot)] = b;
  }
  void use(int slot) override {
    const Block preset = *list_[size_t(slot)];
    std::lock_guard guard(lock_);
    live_ = preset;
    if (adapt_) adapt_(live_);
  }
  void clear(int slot) override { list_[size_t(slot)].reset(); }
  Status save() override { return SavePresets(folder_, list_); }
  Status load() override { return LoadPresets(folder_, list_); }

 private:
  PresetList<Block>& list_;
  std::string folder_;
  Block& live_;
  std::mutex& lock_;
  std::function<void(Block&)> adapt_;
};

class PresetPanel : public QWidget {
  Q_OBJECT
 public:
  /// `proposedName` prefills the name dialog when adding.
  PresetPanel(std::unique_ptr<PresetAccess> access, QString proposedName, QWidget* parent);
  ~PresetPanel() override;

  static constexpr const char* kFullMessage = "Sorry, but you have reached the maximum of 64 presets...";
  static constexpr const char* kDeleteQuestion = "Are you sure you want to delete this preset ?";

  /// Fills the list box with the presets in use; nothing selected.
  void refresh();
  QListWidget* box() const { return box_; }

 public Q_SLOTS:
  void addCurrent();
  /// Also a double click on the list. Nothing happens without a selection.
  void useSelected();
  void deleteSelected();

 Q_SIGNALS:
  /// A preset was copied into the edited block.
  void used();

 private:
  int selectedSlot() const;
  /// Saves; only a successful save is read back (which closes up the gaps).
  void saveAndReload();

  std::unique_ptr<PresetAccess> access_;
  QString proposedName_;
  QListWidget* box_;
  std::vector<int> rowSlots_;
};

}  // namespace vortel::ui

namespace vortel::ui {

/// "Ok" and "Cancel" for a preset editor at (x, y), 80 x 26 each side by side.
void addOkCancel(QDialog* dialog, int x, int y);

}  // namespace vortel::ui
