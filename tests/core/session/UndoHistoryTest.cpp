/*
 * Checks the session's undo history by editing a project, taking a checkpoint after each edit, and
 * comparing byte fingerprints of the project after each undo and redo. fingerprint flattens
 * everything a step may change into one string, so two states match exactly when their strings do.
 * The tests also cover how the changed flag follows the saved position, that pattern set-up fields
 * are not edits, that unchanged patterns are shared between steps, and that step and memory limits
 * drop the oldest steps. Most tests call reset after setting up the project, so the setup itself
 * is not an undoable step.
 */
#include "core/session/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/session/PatternCommands.h"
#include "core/session/Session.h"
#include "support/TestFiles.h"

namespace vortel {
namespace {

// Everything a step may change, as bytes: song fields, patterns (without the fields computed at
// pattern set-up), slots with their audio, generator blocks.
std::string fingerprint(const Project& p) {
  // Song fields are joined with '|' so neighbouring numbers cannot run together: tempo 12 with
  // volume 0 gives "12|0|", while tempo 1 with volume 20 gives "1|20|".
  std::string out = p.song.title + '|' + p.song.author + '|' + std::to_string(p.song.tempo) + '|' +
                    std::to_string(p.song.masterVolume) + '|';
  for (const auto& q : p.song.patterns) {
    // An unallocated pattern entry adds a single 'x', so allocating or freeing a pattern changes
    // the fingerprint.
    if (!q) {
      out += 'x';
      continue;
    }
    // The pattern is copied so the project stays untouched, and the two arrays are zeroed in the
    // copy because the history does not count them as edits, as the set-up-fields test checks.
    TPattern copy = *q;
    for (TChannel& c : copy.channels) {
      std::memset(c.variator.sliceStarts, 0, sizeof c.variator.sliceStarts);
      std::memset(c.scratch.position, 0, sizeof c.scratch.position);
    }
    // The whole pattern is appended raw, padding included, so a difference in any byte shows.
    out.append(reinterpret_cast<const char*>(&copy), sizeof copy);
  }
  for (const TSampleSlot& t : p.slots.slot) {
    out += std::to_string(t.inUse) + t.name + std::to_string(t.kind) + std::to_string(t.length) + ';';
    // Audio is appended at two bytes per sample value.
    out.append(reinterpret_cast<const char*>(t.data.data()), t.data.size() * 2);
  }
  out.append(reinterpret_cast<const char*>(p.drox->data()), sizeof(DroxPatternTable));
  out.append(reinterpret_cast<const char*>(p.swoon->data()), sizeof(SwoonPatternTable));
  return out;
}

TEST(UndoHistory, EveryKindOfEditUndoesAndRedoesExactly) {
  Session s;
  Project& p = s.project();
  PatternCommands cmd(p, s.engineLock());
  // Giving channel 0 of patterns 0 to 7 a sample makes them used patterns. reset then records this
  // as the first state, so the setup is not a step.
  for (int i = 0; i < 8; ++i) p.song.patterns[size_t(i)]->channels[0].sampleIndex = 0;
  s.history().reset(p, s.engineLock());

  // states[k] is the fingerprint after k edits, and states[0] is the state that reset recorded.
  std::vector<std::string> states{fingerprint(p)};
  const std::vector<std::function<void()>> edits = {
      [&] { p.song.patterns[3]->channels[2].volume = 17; },
      [&] { cmd.deletePatterns(1, 2); },
      [&] { cmd.insert(0, 3); },
      [&] {
        TSampleSlot& t = p.slots[5];
        t.inUse = 1;
        t.kind = skLoop;
        t.name = "kick";
        t.data = {1, 2, 3};
        t.length = 3;
      },
      [&] { (*p.drox)[7].Tracks[2].Steps[4] = 80; },
      [&] {
        p.song.title = "Night";
        p.song.tempo = 140;
      },
      [&] { cmd.setLength(9); },
      [&] { p.slots[5].name = "snare"; },
  };
  for (const auto& edit : edits) {
    edit();
    // Every edit changes something, so each checkpoint records a step and marks the song changed.
    EXPECT_TRUE(s.checkpoint());
    EXPECT_TRUE(p.song.changed);
    states.push_back(fingerprint(p));
  }
  EXPECT_FALSE(s.checkpoint()) << "nothing changed since the last step";

  // Undoing edit i must restore states[i-1]. Once all eight edits are undone, a further undo
  // fails.
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(fingerprint(p), states[i - 1]) << "after undoing edit " << i;
  }
  EXPECT_FALSE(s.undo());
  EXPECT_FALSE(p.song.changed) << "back at the state the song was opened in";
  // The sequencer's tempo follows the restored song: 120 is the new-song default, and 140 is the
  // tempo set by the sixth edit.
  EXPECT_EQ(s.sequencer().currentTempo(), 120);
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(s.redo());
    EXPECT_EQ(fingerprint(p), states[i]) << "after redoing edit " << i;
  }
  EXPECT_FALSE(s.redo());
  EXPECT_EQ(s.sequencer().currentTempo(), 140);
}

TEST(UndoHistory, ChangedFlagFollowsTheSavedPositionAndNewEditsDropRedo) {
  test::TempDir dir;
  Session s;
  Project& p = s.project();
  p.song.masterVolume = 80;
  // Volume 80 is checkpointed and then saved, so the saved position is one step after the opened
  // state.
  s.checkpoint();
  ASSERT_TRUE(s.saveSong(dir.file("a.vt")).ok());
  EXPECT_FALSE(p.song.changed);
  p.song.masterVolume = 60;
  s.checkpoint();
  EXPECT_TRUE(p.song.changed);
  s.undo();
  EXPECT_FALSE(p.song.changed) << "undone to the saved state";
  // The second undo returns to the opened state, whose master volume is the new-song default of
  // 100.
  s.undo();
  EXPECT_TRUE(p.song.changed) << "before the saved state";
  EXPECT_EQ(p.song.masterVolume, 100);
  p.song.masterVolume = 30;  // a new edit while the saved state is a redo step
  s.checkpoint();
  // A checkpoint made after an undo drops the redo step that held the saved state, so no position
  // in the history matches the file any more.
  EXPECT_FALSE(s.history().canRedo());
  s.undo();
  EXPECT_TRUE(p.song.changed) << "the saved state is gone from the history";
}

TEST(UndoHistory, FieldsComputedAtPatternSetUpAreNotEdits) {
  Session s;
  s.project().song.patterns[0]->channels[1].variator.sliceStarts[3] = 999;
  s.project().song.patterns[0]->channels[1].scratch.position[5] = 12.5;
  // Only the two arrays that fingerprint zeroes were changed, so the checkpoint finds no edit.
  EXPECT_FALSE(s.checkpoint());
}

TEST(UndoHistory, StepsShareWhatTheyDidNotChange) {
  Session s;
  Project& p = s.project();
  PatternCommands cmd(p, s.engineLock());
  // The loop below writes every entry up to kMaxPatterns, so each of them must be allocated after
  // setLength.
  cmd.setLength(kMaxPatterns - 1);
  for (int i = 0; i < kMaxPatterns; ++i) {
    p.song.patterns[size_t(i)]->channels[0].sampleIndex = 0;
    p.song.patterns[size_t(i)]->channels[0].volume = i % 101;
    p.song.patterns[size_t(i)]->patternTempo = 1000 + i;  // every pattern distinct
  }
  s.history().reset(p, s.engineLock());
  const size_t full = s.history().bytes();
  // A full first state holds at least one copy of every pattern.
  EXPECT_GT(full, size_t(kMaxPatterns) * sizeof(TPattern));

  // 100 strip-sized edits cost one pattern each.
  for (int i = 0; i < 100; ++i) {
    p.song.patterns[size_t(i * 7)]->channels[3].volume = -1 - i;  // a value no pattern holds
    ASSERT_TRUE(s.checkpoint());
  }
  const size_t hundred = s.history().bytes();
  RecordProperty("full_song_bytes", std::to_string(full));
  RecordProperty("hundred_steps_bytes", std::to_string(hundred));
  // Each step may cost one pattern plus 32 KiB of other data, so 100 steps must stay under 100
  // times that.
  EXPECT_LT(hundred - full, 100 * (sizeof(TPattern) + 32 * 1024));

  // Deleting the first measure moves 1023 patterns: the step keeps them shared.
  cmd.deletePatterns(0, 1);
  ASSERT_TRUE(s.checkpoint());
  // Moving patterns down must not copy them, so the step may add only four patterns plus 64 KiB.
  EXPECT_LT(s.history().bytes() - hundred, 4 * sizeof(TPattern) + 64 * 1024);
}

TEST(UndoHistory, HistoryIsBoundedBySteps) {
  Session s;
  // The 1 GiB memory cap is never reached here, so only the limit of three steps applies.
  s.history() = UndoHistory(UndoHistory::Limits{3, size_t(1) << 30});
  s.history().reset(s.project(), s.engineLock());
  for (int v = 1; v <= 5; ++v) {
    s.project().song.masterVolume = v;
    s.checkpoint();
  }
  // Five checkpoints with room for three: the steps to volumes 3, 4 and 5 remain, so undoing all
  // of them stops at volume 2.
  EXPECT_EQ(s.history().steps(), 3u);
  while (s.undo()) {
  }
  EXPECT_EQ(s.project().song.masterVolume, 2) << "the two oldest steps were dropped";
  // The state the song was opened in has been dropped, and volume 2 differs from it.
  EXPECT_TRUE(s.project().song.changed);
}

TEST(UndoHistory, WithoutStepsNothingIsKeptAndASaveStillClearsTheChangedFlag) {
  // With zero steps and zero bytes, the history keeps nothing: checkpoint and undo both report
  // false, and the edit stays.
  Session s(UndoHistory::Limits{0, 0});
  EXPECT_EQ(s.history().bytes(), 0u) << "opening the song kept no copy of it";
  s.project().song.masterVolume = 7;
  s.project().song.changed = true;
  EXPECT_FALSE(s.checkpoint());
  EXPECT_FALSE(s.undo());
  EXPECT_EQ(s.project().song.masterVolume, 7);
  const test::TempDir dir;
  // The save clears the changed flag without storing any copy in the history.
  ASSERT_TRUE(s.saveSong(dir.file("a.vt"), false).ok());
  EXPECT_FALSE(s.project().song.changed);
  EXPECT_EQ(s.history().bytes(), 0u);
}

TEST(UndoHistory, HistoryIsBoundedByMemory) {
  Session s;
  // Measures the bytes of a first state alone, using a separate default history on the same
  // project.
  const size_t one = [&] {
    UndoHistory h;
    h.reset(s.project(), s.engineLock());
    return h.bytes();
  }();
  // Room for the first state and about three steps of one pattern each.
  const size_t budget = one + 3 * (sizeof(TPattern) + 32 * 1024);
  s.history() = UndoHistory(UndoHistory::Limits{100, budget});
  s.history().reset(s.project(), s.engineLock());
  for (int v = 1; v <= 10; ++v) {
    s.project().song.patterns[0]->channels[0].volume = v;
    s.checkpoint();
  }
  // The budget allows about three steps after the first state, so between 2 and 4 steps survive
  // and the total bytes stay within the budget.
  EXPECT_LE(s.history().steps(), 4u);
  EXPECT_GE(s.history().steps(), 2u);
  EXPECT_LE(s.history().bytes(), budget);
}

}  // namespace
}  // namespace vortel
