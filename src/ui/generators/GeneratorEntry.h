#pragma once
// The two ways into a generator editor, shared by DRoX and SWooN: a new pattern in a free slot
// and a free block, and editing the pattern of an existing slot. `Editor` is the editor class;
// it provides
//   using Pattern;                                 the block type
//   static constexpr TSampleKind kKind;            skDroxPattern or skSwoonPattern
//   static constexpr const char* kNamePrefix;      "DRoX " or "SWooN "
//   static Pattern& block(Project&, int b);        the block table
//   static int firstFreeBlock(const Project&);
//   static void defaultPattern(Pattern&);          the block freed with its defaults
//   Editor(MainWindow&, const Pattern& block);     working copy and backup of the block
//   const Pattern& working() const;
// and the base's restoreBackup() and renderPattern().
//
// Thread: UI.
#include <mutex>
#include <string>
#include <utility>

#include "core/bank/SoundBank.h"
#include "core/session/Session.h"
#include "core/song/SampleTable.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

/// Renders the editor's working pattern off the lock and puts it into `slot` under it; the old
/// audio is freed after unlocking. The song's channels take a slot's audio afresh for every
/// block, so a playing channel moves to the new audio at its next block.
template <class Editor>
void renderIntoSlot(Session& session, Editor& editor, int slot) {
  std::vector<int16_t> audio = editor.renderPattern();
  std::lock_guard lock(session.engineLock());
  TSampleSlot& s = session.project().slots[slot];
  s.data.swap(audio);
  s.length = int32_t(s.data.size());
  s.rate = 44100;
  s.rendered = 1;
}

template <class Editor>
int newGeneratorPattern(MainWindow& main) {
  Session& session = main.session();
  Project& p = session.project();
  if (main.playing()) main.playStop();
  const int slot = FirstFreeSlot(p.slots);
  const int b = Editor::firstFreeBlock(p);
  // With no block free there is nowhere to keep the pattern: refused like a full sample table.
  if (slot < 0 || b < 0) {
    Dialogs::tell(&main, QString::fromStdString(SampleLimitMessage(true)));
    return -1;
  }
  TSampleSlot fresh;
  fresh.inUse = 1;
  fresh.name = Editor::kNamePrefix + std::to_string(slot + 1);
  fresh.rate = 44100;
  fresh.kind = Editor::kKind;
  fresh.loadedWord = 1;
  fresh.generatorSlot = b;
  fresh.rendered = 0;
  fresh.createdHere = 1;
  session.replaceSlot(slot, std::move(fresh));
  typename Editor::Pattern& block = Editor::block(p, b);
  {
    std::lock_guard lock(session.engineLock());
    block.Tempo = p.song.tempo;
  }
  Editor editor(main, block);
  const bool ok = Dialogs::exec(&editor) == QDialog::Accepted;
  if (ok) {
    p.song.changed = true;
    {
      std::lock_guard lock(session.engineLock());
      block = editor.working();
    }
    renderIntoSlot(session, editor, slot);
    return slot;
  }
  std::lock_guard lock(session.engineLock());
  Editor::defaultPattern(block);
  ClearSlot(p.slots, slot);  // it never held audio: nothing to free under the lock
  return -1;
}

template <class Editor>
bool editGeneratorPattern(MainWindow& main, int slot) {
  Session& session = main.session();
  Project& p = session.project();
  if (!IsUsedSlot(p.slots, slot) || p.slots[slot].kind != Editor::kKind) return false;
  const int b = p.slots[slot].generatorSlot;
  if (b < 0 || b >= kGeneratorBlocks) return false;
  typename Editor::Pattern& block = Editor::block(p, b);
  Editor editor(main, block);
  const bool ok = Dialogs::exec(&editor) == QDialog::Accepted;
  // Whatever the result the working pattern goes back (after a cancel it is the backup) and the
  // slot is rendered again.
  {
    std::lock_guard lock(session.engineLock());
    if (!ok) editor.restoreBackup();
    block = editor.working();
  }
  renderIntoSlot(session, editor, slot);
  p.song.changed = true;
  return ok;
}

}  // namespace vortel::ui
