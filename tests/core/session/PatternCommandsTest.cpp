#include "core/session/PatternCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <ostream>
#include <vector>

namespace vortel {
namespace {

// Every allocated pattern carries its original index as an identity (1000 + index in its
// pattern tempo, a field no command reads); cleared patterns have tempo -1 and show as -1.
// Patterns 1..end name a sample, so the song end is `end`.
struct Song {
  Project p;
  std::mutex lock;
  PatternCommands cmd{p, lock};

  explicit Song(int end, int length = 32) {
    p.newSong();
    p.allocatePatterns(length - 1);
    for (int i = 0; i < length; ++i) p.song.patterns[size_t(i)]->patternTempo = 1000 + i;
    for (int i = 1; i <= end; ++i) p.song.patterns[size_t(i)]->channels[0].sampleIndex = 0;
  }
  int id(int i) const {
    const auto& pat = p.song.patterns[size_t(i)];
    if (!pat) return -2;
    return pat->patternTempo < 0 ? -1 : pat->patternTempo - 1000;
  }
  std::vector<int> chain(int upTo) const {
    std::vector<int> out;
    for (int i = 0; i <= upTo; ++i) out.push_back(id(i));
    return out;
  }
};

struct EditCase {
  const char* name;
  int end;
  std::function<void(Song&)> edit;
  std::vector<int> expected;  ///< identities of patterns 0.. after the edit
  int songEnd;                ///< song end after the edit
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PatternEdit : public testing::TestWithParam<EditCase> {};

TEST_P(PatternEdit, MovesThePatternsOfTheChain) {
  const EditCase& c = GetParam();
  Song s(c.end);
  c.edit(s);
  EXPECT_EQ(s.chain(int(c.expected.size()) - 1), c.expected);
  EXPECT_EQ(SongEnd(s.p), c.songEnd);
  EXPECT_TRUE(s.p.song.changed);
  EXPECT_EQ(AllocatedPatterns(s.p), 32);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PatternEdit,
    testing::Values(
        // Two copied patterns pasted at column 3 of a song ending at 5: 3..5 move to 5..7.
        EditCase{"PasteTwoAtThreeOfSongEndingAtFive", 5,
                 [](Song& s) {
                   s.cmd.copy(1, 2);
                   s.cmd.paste(3);
                 },
                 {0, 1, 2, 1, 2, 3, 4, 5, 8, 9}, 7},
        EditCase{"PasteAfterTheSongEnd", 2,
                 [](Song& s) {
                   s.cmd.copy(1, 1);
                   s.cmd.paste(6);
                 },
                 {0, 1, 2, 3, 4, 5, 1, 6, 7, 9}, 6},
        // Three inserted at the start: the whole chain moves right, 0..2 are empty.
        EditCase{"InsertThreeAtTheStart", 5, [](Song& s) { s.cmd.insert(0, 3); },
                 {-1, -1, -1, 0, 1, 2, 3, 4, 5, 9}, 8},
        EditCase{"DeleteInsideTheSong", 5, [](Song& s) { s.cmd.deletePatterns(1, 2); },
                 {0, 3, 4, 5, -1, -1, 6, 7}, 3},
        // A selection reaching past the song end clears only up to the end and moves nothing.
        EditCase{"DeletePastTheSongEnd", 5, [](Song& s) { s.cmd.deletePatterns(4, 4); },
                 {0, 1, 2, 3, -1, -1, 6, 7, 8}, 3},
        EditCase{"DeleteWhollyAfterTheSongEnd", 5, [](Song& s) { s.cmd.deletePatterns(7, 2); },
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},
        EditCase{"DeleteTheLastPattern", 5, [](Song& s) { s.cmd.deletePatterns(5, 1); },
                 {0, 1, 2, 3, 4, -1, 6}, 4},
        EditCase{"CutThenPasteRestoresTheChain", 5,
                 [](Song& s) {
                   s.cmd.cut(1, 2);
                   s.cmd.paste(1);
                 },
                 {0, 1, 2, 3, 4, 5, 6, 7}, 5},
        // Clear takes one pattern only, whatever the selection.
        EditCase{"ClearOnePattern", 5, [](Song& s) { s.cmd.clear(2); }, {0, 1, -1, 3, 4, 5, 6}, 5}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(PatternCommands, CutKeepsTheCutPatternsOnTheClipboard) {
  Song s(5);
  s.cmd.cut(2, 3);
  EXPECT_EQ(s.cmd.clipboardCount(), 3);
  EXPECT_EQ(s.chain(5), (std::vector<int>{0, 1, 5, -1, -1, -1}));
}

TEST(PatternCommands, PasteWithAnEmptyClipboardDoesNothing) {
  Song s(5);
  s.cmd.paste(2);
  s.cmd.copy(1, 2);
  s.cmd.clearClipboard();
  s.cmd.paste(2);
  EXPECT_FALSE(s.p.song.changed);
  EXPECT_EQ(s.chain(6), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(PatternCommands, CopyTakesAtMost128Patterns) {
  Song s(5, 300);
  s.cmd.copy(10, 200);
  EXPECT_EQ(s.cmd.clipboardCount(), 128);
  s.cmd.paste(0);
  EXPECT_EQ(s.id(0), 10);
  EXPECT_EQ(s.id(127), 137);
  EXPECT_EQ(s.id(128), 0);
}

TEST(PatternCommands, PasteGrowsTheTableToKeep15PatternsAfterTheMoves) {
  Song s(20);
  s.cmd.copy(1, 2);
  s.cmd.paste(3);  // t = 22 > N - 16 = 16: length becomes 37
  EXPECT_EQ(AllocatedPatterns(s.p), 38);
  EXPECT_EQ(s.id(22), 20);
  EXPECT_EQ(s.id(37), -1);
}

TEST(PatternCommands, GrowForFocus) {
  struct Case {
    int end, length, focus;
    int expectedLength;
  } cases[] = {
      {1, 32, 31, 48},  // clicking the last column adds 16 columns
      {1, 32, 16, 32},  // 15 patterns still follow
      {1, 32, 17, 34},
      {40, 41, 0, 56},  // the song end counts as well as the focus
      {1, 1024, 1023, 1024},
      {1, 1015, 1014, 1024},  // growth stops at the table's end
  };
  for (const Case& c : cases) {
    Song s(c.end, c.length);
    EXPECT_EQ(s.cmd.growForFocus(c.focus), c.expectedLength != c.length) << c.focus;
    EXPECT_EQ(AllocatedPatterns(s.p), c.expectedLength) << c.end << " " << c.focus;
    EXPECT_FALSE(s.p.song.changed);
  }
}

TEST(PatternCommands, SetLengthAllocatesAndFrees) {
  Song s(5);
  s.cmd.setLength(10);
  EXPECT_EQ(AllocatedPatterns(s.p), 11);
  EXPECT_EQ(s.id(10), 10);
  s.cmd.setLength(2000);
  EXPECT_EQ(AllocatedPatterns(s.p), kMaxPatterns);
  EXPECT_EQ(s.id(1023), -1);
}

// Near the last slot nothing moves beyond the table: what does not fit is dropped and counted.
TEST(PatternCommands, PasteAndInsertNearTheLastSlotDropWhatDoesNotFit) {
  struct Case {
    const char* name;
    int start, count;
    bool paste;
    int dropped;
    std::vector<int> tail;  ///< identities of patterns 1018..1023 afterwards
  } cases[] = {
      // Song ending at 1022; three pasted at 1020: 1021 and 1022 fall off, 1020 moves to 1023.
      {"paste", 1020, 3, true, 2, {1018, 1019, 1, 2, 3, 1020}},
      // Three inserted at 1022: the third of them and the song's last pattern do not fit.
      {"insert", 1022, 3, false, 2, {1018, 1019, 1020, 1021, -1, -1}},
      {"insert at end", 1023, 1, false, 0, {1018, 1019, 1020, 1021, 1022, -1}},
  };
  for (const Case& c : cases) {
    Song s(0, kMaxPatterns);
    s.p.song.patterns[1022]->channels[0].sampleIndex = 0;
    if (c.paste) s.cmd.copy(1, c.count);
    const PatternEditResult r = c.paste ? s.cmd.paste(c.start) : s.cmd.insert(c.start, c.count);
    EXPECT_EQ(r.dropped, c.dropped) << c.name;
    std::vector<int> tail;
    for (int i = 1018; i <= 1023; ++i) tail.push_back(s.id(i));
    EXPECT_EQ(tail, c.tail) << c.name;
    EXPECT_EQ(AllocatedPatterns(s.p), kMaxPatterns) << c.name;
  }
}

TEST(PatternCommands, DroppedMessageCountsTheMeasures) {
  EXPECT_NE(PatternsDroppedMessage(3).find("3 measure(s)"), std::string::npos);
}

}  // namespace
}  // namespace vortel
