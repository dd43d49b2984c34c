#include "core/session/Session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/bank/SoundBank.h"
#include "core/base/FileIO.h"
#include "core/generators/Prerender.h"
#include "core/song/SampleTable.h"
#include "core/song/SongFile.h"

namespace vortel {

std::string ProgramFolder() {
  if (const char* home = std::getenv("VORTEL_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/vortel";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/vortel";
}

std::string DataFolder() {
  namespace fs = std::filesystem;
  if (const char* data = std::getenv("VORTEL_DATA"); data && *data) return data;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Installed: <prefix>/bin/vortel -> <prefix>/share/vortel. Build tree: build/src/<dir>/<exe>
  // (or build/tests/<dir>/<exe>) -> build/data.
  for (const fs::path& candidate : {exe.parent_path() / "../share/vortel", exe.parent_path() / "../../data",
                                    exe.parent_path() / "../../../data"}) {
    if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return {};
}

std::string DefaultBankPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string own = ProgramFolder() + "/internal.dat";
  if (fs::is_regular_file(own, ec)) return own;
  const std::string data = DataFolder();
  if (!data.empty() && fs::is_regular_file(data + "/internal.dat", ec)) return data + "/internal.dat";
  return {};
}

Session::Session() : Session(UndoHistory::Limits{}) {}

Session::Session(UndoHistory::Limits undo)
    : project_(std::make_unique<Project>()), sequencer_(std::make_unique<Sequencer>(*project_)), history_(undo) {
  newSong();
}

Session::~Session() = default;

Status Session::loadBank(const std::string& path) {
  const Status st = LoadSoundBank(*project_, path);
  // The built-in samples are not a step of the song.
  history_.reset(*project_, engineLock_, !project_->song.changed);
  return st;
}

void Session::resetEditingState() {
  editPattern_ = 0;
  Sequencer& s = *sequencer_;
  s.setPlayPattern(0);
  s.setNextPattern(0);
  s.setCurrentTempo(project_->song.tempo);
  s.clearDelays();
  s.updateTiming();
}

void Session::newSong(const Project::Owner& owner) {
  project_->newSong(owner);
  {
    std::lock_guard lock(engineLock_);
    resetEditingState();
  }
  history_.reset(*project_, engineLock_);
}

Status Session::openSong(const std::string& path, const Project::Owner& owner,
                         const std::function<void(int)>& prerenderProgress) {
  const Status st = loadSong(path, owner);
  PrerenderPatterns(*project_, prerenderProgress);
  return st;
}

Status Session::loadSong(const std::string& path, const Project::Owner& owner) {
  // Playback is stopped (see the header), so the file is read without holding the engine lock.
  project_->newSong(owner);
  project_->song.fileName = path;
  const Status st = LoadSong(*project_, path);
  {
    std::lock_guard lock(engineLock_);
    resetEditingState();
  }
  project_->song.changed = false;
  history_.reset(*project_, engineLock_, st.ok());
  return st;
}

int Session::applyPrerender(PrerenderResult result) {
  // `result` takes the slots' previous audio; as a parameter it is freed after the lock is
  // released.
  std::lock_guard lock(engineLock_);
  return ApplyPrerender(*project_, result);
}

void Session::replaceSlot(int slot, TSampleSlot replacement) {
  if (slot < 0 || slot >= kSlots) return;
  {
    std::lock_guard lock(engineLock_);
    silenceChannelsOf(slot);
    for (SlotUser* user : slotUsers_) user->sampleReplaced(slot);
    std::swap(project_->slots[slot], replacement);
  }
  // `replacement` now holds the old sound and is freed here, outside the lock.
}

void Session::selectPattern(int pattern, bool playing) {
  pattern = std::clamp(pattern, 0, kMaxPatterns - 1);
  std::lock_guard lock(engineLock_);
  editPattern_ = pattern;
  sequencer_->setNextPattern(pattern);
  if (!playing) sequencer_->setPlayPattern(pattern);
}

Status Session::saveSong(const std::string& path, bool playing) {
  // Slots move only while nothing plays; the write itself only reads the song, which no other
  // thread changes, so the audio thread is never kept waiting for the disk.
  if (!playing) {
    std::lock_guard lock(engineLock_);
    project_->compactSampleTable();
  }
  const Status st = SaveSong(*project_, path, false);
  if (st.ok()) {
    project_->song.fileName = path;
    history_.markSaved(*project_, engineLock_);
  }
  return st;
}

Status Session::writeRecoveryCopy(const std::string& path) const {
  const std::string& name = project_->song.fileName;
  SafeFileWriter n;
  if (!n.open(path + ".name") || !n.write(name.data(), name.size()) || !n.commit())
    return Status::error(ioErrorText("The recovery copy could not be written"));
  SafeFileWriter w;
  if (!w.open(path) || !WriteSong(*project_, w) || !w.commit())
    return Status::error(ioErrorText("The recovery copy could not be written"));
  return Status::success();
}

Status Session::openRecoveryCopy(const std::string& path, const Project::Owner& owner,
                                 const std::function<void(int)>& prerenderProgress) {
  const Status st = openSong(path, owner, prerenderProgress);
  std::string name;
  if (FILE* f = std::fopen((path + ".name").c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && name.size() < 65536;) name.append(buf, n);
    std::fclose(f);
  }
  project_->song.fileName = name;
  project_->song.changed = true;
  history_.reset(*project_, engineLock_, false);
  return st;
}

// Offline renders drive the sequencer while playback is stopped, so the audio thread does not
// touch it and the engine lock is not held across the file writes.
Status Session::renderPattern(int pattern, const std::string& path, const RenderOptions& options) {
  editPattern_ = pattern;
  return RenderPatternToWav(*sequencer_, pattern, path, options);
}

Status Session::renderSong(const std::string& path, int bufferSetting, const RenderProgress& progress,
                           const RenderOptions& options) {
  return RenderSongToWav(*sequencer_, path, BlockBytes(bufferSetting), progress, options);
}

}  // namespace vortel

namespace vortel {

int Session::fillNewSlot(NewSample sample) {
  TSampleSlot fresh;
  fresh.inUse = 1;
  fresh.isInternal = 0;
  fresh.length = int32_t(std::min<size_t>(sample.data.size(), size_t(INT32_MAX)));
  fresh.rate = sample.rate;
  fresh.name = sample.name.substr(0, kNameChars);
  fresh.data = std::move(sample.data);
  fresh.kind = sample.kind;
  fresh.loadedWord = 1;
  fresh.sourceData = std::move(sample.sourceData);
  fresh.sourceEditor = sample.sourceEditor.substr(0, kNameChars);
  fresh.createdHere = sample.createdHere;
  int slot;
  {
    std::lock_guard lock(engineLock_);
    Project& p = *project_;
    slot = FirstFreeSlot(p.slots);
    // A pattern's block goes into the first free block of its kind (a copy, no allocation).
    if (slot >= 0 && sample.drox) {
      fresh.generatorSlot = p.firstFreeDroxBlock();
      if (fresh.generatorSlot >= 0) (*p.drox)[size_t(fresh.generatorSlot)] = *sample.drox;
    } else if (slot >= 0 && sample.swoon) {
      fresh.generatorSlot = p.firstFreeSwoonBlock();
      if (fresh.generatorSlot >= 0) (*p.swoon)[size_t(fresh.generatorSlot)] = *sample.swoon;
    }
    if ((sample.drox || sample.swoon) && fresh.generatorSlot < 0) slot = -1;
    if (slot >= 0) {
      if (sample.drox) (*p.drox)[size_t(fresh.generatorSlot)].InUse = 1;
      if (sample.swoon) (*p.swoon)[size_t(fresh.generatorSlot)].InUse = 1;
      std::swap(p.slots[slot], fresh);
      p.song.changed = true;
    }
  }
  // `fresh` now holds the free slot's empty leftovers (or the unplaced sample) and is freed here.
  return slot;
}

void Session::deleteSample(int slot) {
  TSampleSlot old;
  {
    std::lock_guard lock(engineLock_);
    Project& p = *project_;
    if (!IsUsedSlot(p.slots, slot)) return;
    silenceChannelsOf(slot);
    for (SlotUser* user : slotUsers_) user->sampleDeleted(slot);
    p.removeSampleReferences(slot);
    TSampleSlot& t = p.slots[slot];
    const int block = t.generatorSlot;
    if (block >= 0 && block < kGeneratorBlocks) {
      if (t.kind == skDroxPattern) DroxDefaultPattern((*p.drox)[size_t(block)]);
      if (t.kind == skSwoonPattern) SwoonDefaultPattern((*p.swoon)[size_t(block)]);
    }
    // The audio and document move out; ClearSlot then has nothing left to free under the lock.
    std::swap(old.data, t.data);
    std::swap(old.sourceData, t.sourceData);
    ClearSlot(p.slots, slot);
    p.song.changed = true;
  }
  // `old` is freed here, outside the lock.
}

void Session::silenceChannelsOf(int slot) {
  for (int c = 0; c < kChannels; ++c)
    if (sequencer_->voice(c).slot == slot) sequencer_->silenceChannel(c);
}

// The list is read only by deleteSample on the UI thread, so changing it needs no lock.
void Session::addSlotUser(SlotUser* user) {
  if (user && std::find(slotUsers_.begin(), slotUsers_.end(), user) == slotUsers_.end())
    slotUsers_.push_back(user);
}

void Session::removeSlotUser(SlotUser* user) {
  slotUsers_.erase(std::remove(slotUsers_.begin(), slotUsers_.end(), user), slotUsers_.end());
}

}  // namespace vortel
