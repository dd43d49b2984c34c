#pragma once
// The song being worked on and the operations the desktop program and the command-line tools
// share: open, save, render. Owns the project, the sequencer and the engine lock.
//
// Thread: UI. The engine lock serialises rendering (audio thread) with every change of song or
// sequencer state made here.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Status.h"
#include "core/engine/Sequencer.h"
#include "core/generators/Prerender.h"
#include "core/render/OfflineRender.h"
#include "core/session/UndoHistory.h"
#include "core/song/Song.h"

namespace vortel {

/// Where the program keeps its own files (internal.dat, presets, Songs, ...):
/// $VORTEL_HOME, else $XDG_DATA_HOME/vortel, else ~/.local/share/vortel.
std::string ProgramFolder();
/// Where the data shipped with the program lives (the built-in internal.dat and the demo songs
/// in Songs/): $VORTEL_DATA if set, else share/vortel beside the installed programs, else the
/// build tree's data/ folder. Empty when none exists.
std::string DataFolder();
/// The bank to load by default: the program folder's internal.dat when it exists, else the one
/// shipped with the program, else empty (no bank).
std::string DefaultBankPath();

class Session {
 public:
  Session();
  /// `undo` limits the undo history; steps = 0 keeps none (the command-line programs, which
  /// never undo, so loading a song does not copy it).
  explicit Session(UndoHistory::Limits undo);
  ~Session();

  Project& project() { return *project_; }
  Sequencer& sequencer() { return *sequencer_; }
  /// Held by the audio thread while it renders a block and by the UI thread while it writes
  /// song or sequencer state.
  std::mutex& engineLock() { return engineLock_; }

  int editPattern() const { return editPattern_; }
  /// The grid column clicked: the edit pattern, and while stopped also the play and next
  /// pattern; while playing it becomes the next pattern.
  void selectPattern(int pattern, bool playing);

  /// Puts a new sound into `slot` while the song may be playing: the slot is built by the caller
  /// off the lock, swapped in under it, and the old audio freed after unlocking. The song
  /// channels playing the slot are silenced and every SlotUser is told (sampleReplaced) first.
  void replaceSlot(int slot, TSampleSlot replacement);

  /// A sound to put into a new slot (import, plug-in import, packages).
  struct NewSample {
    std::string name;  ///< at most 64 characters are kept
    uint16_t rate = 44100;
    uint8_t kind = skLoop;
    std::vector<int16_t> data;  ///< mono frames
    std::vector<uint8_t> sourceData;  ///< plug-in document
    std::string sourceEditor;
    uint8_t createdHere = 1;  ///< packages keep the value their record holds
    /// skDroxPattern / skSwoonPattern: the pattern block, put into the first free block of its
    /// kind with the slot (no free block: no slot either, -1).
    std::optional<TDroxPattern> drox;
    std::optional<TSwoonPattern> swoon;
  };
  /// Puts `sample` into the first free slot while the song may be playing: built off the lock,
  /// swapped in under it (a DRoX/SWooN block with it). Sets the changed flag. Returns the slot, or
  /// -1 when no slot (or, for a pattern, no block of its kind) is free.
  int fillNewSlot(NewSample sample);
  /// Deletes a sample while the song may be playing: under the engine lock, silences the song
  /// channels playing it, tells every registered SlotUser (generator previews and editors'
  /// working patterns), removes every reference to it (all patterns, all DRoX/SWooN blocks),
  /// resets the generator block of a DRoX/SWooN slot so the block is free again, clears the
  /// slot and sets the changed flag; the audio is freed after unlocking. Does nothing for a
  /// slot that is not in use.
  void deleteSample(int slot);

  /// Something outside the song that refers to slots: a generator editor's working pattern and
  /// the engine previewing it. An editor registers while it is open so that deleteSample can
  /// reach what it holds.
  class SlotUser {
   public:
    /// Slot `k` is being deleted: stop every voice playing it and set every reference to it to
    /// -1. Thread: UI, with the engine lock held. Must not allocate, free or wait.
    virtual void sampleDeleted(SlotIndex k) noexcept = 0;
    /// The audio of slot `k` is being replaced: stop every voice playing it.
    /// Thread: UI, with the engine lock held. Must not allocate, free or wait.
    virtual void sampleReplaced(SlotIndex k) noexcept = 0;

   protected:
    ~SlotUser() = default;
  };
  /// Thread: UI. Registering twice has no further effect; the user must be removed before it
  /// is destroyed.
  void addSlotUser(SlotUser* user);
  void removeSlotUser(SlotUser* user);

  /// Reads a sound bank into the free slots as built-in samples (start-up, nothing plays).
  Status loadBank(const std::string& path);

  /// "New song": a reset song, edit/play/next pattern 0, timing from the song tempo, delay lines
  /// cleared, changed flag clear. Playback must be stopped.
  void newSong(const Project::Owner& owner = {});
  /// "Open song": a new song, then the file read into it, its DRoX and SWooN patterns rendered
  /// into their slots (progress in percent), the editing state as after New song. On an open
  /// failure the song stays new and empty. Playback must be stopped.
  Status openSong(const std::string& path, const Project::Owner& owner = {},
                  const std::function<void(int)>& prerenderProgress = {});
  /// "Open song" without the generator audio: the song read and the editing state reset, its
  /// DRoX and SWooN slots still silent. The caller renders them next (ComputePrerender, then
  /// applyPrerender). Playback must be stopped.
  Status loadSong(const std::string& path, const Project::Owner& owner = {});
  /// The second phase of a prerender computed from this session's project while it did not
  /// change: the new audio goes into the slots under the engine lock (the song may play) and the
  /// old audio is freed after unlocking. Returns the number of slots updated.
  int applyPrerender(PrerenderResult result);
  /// Compacts the sample table (not while `playing`) and writes the song without holding the
  /// engine lock; success clears the changed flag and names the song after the file.
  Status saveSong(const std::string& path, bool playing = false);

  /// Writes a copy of the song for recovery after a crash (crash-safe, so an interrupted write
  /// leaves the previous copy), with the song's own file name in `path` + ".name". The song, its
  /// name and its changed flag stay as they are; the sample table is not compacted.
  Status writeRecoveryCopy(const std::string& path) const;
  /// Opens a recovery copy as "Open song" does; the song then carries the name kept beside it
  /// (empty when it had none) and is marked changed.
  Status openRecoveryCopy(const std::string& path, const Project::Owner& owner = {},
                          const std::function<void(int)>& prerenderProgress = {});

  /// Undo and redo of song changes. `checkpoint` records the song as a step when it changed since
  /// the last one (the desktop program calls it after each user action); New song and Open song
  /// start a new history, a save marks the saved state. The changed flag follows the position.
  UndoHistory& history() { return history_; }
  bool checkpoint() { return history_.checkpoint(*project_, engineLock_); }
  bool undo() { return history_.undo(*project_, *sequencer_, engineLock_); }
  bool redo() { return history_.redo(*project_, *sequencer_, engineLock_); }

  /// "Render pattern" for edit pattern `pattern` (the grid column clicked while stopped).
  /// Playback must be stopped (both renders).
  Status renderPattern(int pattern, const std::string& path, const RenderOptions& options = {});
  /// "Render/export song" without export plug-in, with block bytes from the buffer setting 1..4.
  Status renderSong(const std::string& path, int bufferSetting, const RenderProgress& progress = {},
                    const RenderOptions& options = {});

 private:
  void resetEditingState();
  /// Silences the song channels playing `slot`. Caller holds the engine lock.
  void silenceChannelsOf(int slot);

  std::unique_ptr<Project> project_;
  std::unique_ptr<Sequencer> sequencer_;
  std::mutex engineLock_;
  std::vector<SlotUser*> slotUsers_;
  int editPattern_ = 0;
  UndoHistory history_;
};

}  // namespace vortel
