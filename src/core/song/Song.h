#pragma once
// The song being edited: song fields, the 1024-entry pattern table, the 200 sample slots and
// the DRoX and SWooN pattern blocks, with the operations that keep references between them
// consistent.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/song/Records.h"

namespace vortel {

enum TSampleKind : uint8_t {
  skNone = 0,
  skLoop = 1,
  skStream = 2,
  skDroxPattern = 3,
  skSwoonPattern = 4,
  skPatch = 5,
};

/// Kinds whose audio is stored in files (the others are rendered from a generator block).
constexpr bool isAudioKind(uint8_t kind) { return kind == skLoop || kind == skStream || kind == skPatch; }
/// Kinds stretched to exactly one measure when played.
constexpr bool isMeasureKind(uint8_t kind) {
  return kind == skLoop || kind == skDroxPattern || kind == skSwoonPattern;
}

struct TSampleSlot {
  uint8_t inUse = 0;
  uint8_t isInternal = 0;
  int32_t length = 0;  ///< mono frames (may be non-zero while `data` is still empty)
  uint16_t rate = 44100;
  std::string name;  ///< at most 64 characters
  std::vector<int16_t> data;
  uint8_t kind = skNone;
  uint8_t kindExtra = 0;     ///< stored with the kind, not interpreted
  int32_t loadedWord = 0;    ///< set to 1 when loaded or created, not interpreted
  int32_t generatorSlot = -1;
  uint8_t rendered = 0;
  uint8_t createdHere = 1;
  std::vector<uint8_t> sourceData;  ///< plug-in document; its size is the source size
  std::string sourceEditor;         ///< at most 64 characters

  /// Frames that can actually be played: never more than the audio held.
  int32_t playableLength() const {
    return data.size() < size_t(length) ? int32_t(data.size()) : length;
  }
};

constexpr size_t kNameChars = 64;

struct SampleSlots {
  std::array<TSampleSlot, kSlots> slot;
  TSampleSlot& operator[](int i) { return slot[size_t(i)]; }
  const TSampleSlot& operator[](int i) const { return slot[size_t(i)]; }
};

using DroxPatternTable = std::array<TDroxPattern, kGeneratorBlocks>;
using SwoonPatternTable = std::array<TSwoonPattern, kGeneratorBlocks>;

struct TSong {
  std::array<uint8_t, 22> header{};
  std::array<std::unique_ptr<TPattern>, kMaxPatterns> patterns;
  std::string author, title, info, tribe, webpage;
  int32_t tempo = 120;
  uint8_t reservedByte = 16;
  int32_t reservedWord = 0;
  int32_t masterVolume = 100;

  // Run-time editing state (not stored in the file).
  std::string fileName;  ///< empty for a song never saved or opened
  bool changed = false;
  /// Delay settings given to new and cleared patterns.
  uint8_t delayStepsLeft = 3;
  uint8_t delayStepsRight = 4;
  double delayFeedback = 0.4;
};

/// Every song file the program writes begins with this.
constexpr char kSongMagic[] = "VortelTrack";

/// The header written for a new song.
std::array<uint8_t, 22> newSongHeader();

/// Everything a song file describes, plus the built-in samples sharing the slot table.
struct Project {
  TSong song;
  SampleSlots slots;
  std::unique_ptr<DroxPatternTable> drox = std::make_unique<DroxPatternTable>();
  std::unique_ptr<SwoonPatternTable> swoon = std::make_unique<SwoonPatternTable>();

  Project();

  /// Settings-file values a new song takes for author, tribe and webpage.
  struct Owner {
    std::string author, tribe, webpage;
  };

  /// Releases song samples and generator blocks, allocates patterns 0..31 (freeing the rest),
  /// initialises them, resets the song fields and the header, forgets the file name.
  void newSong(const Owner& owner = {});
  /// Allocates and initialises every absent pattern 0..n (n capped at 1023) and frees every
  /// pattern above n.
  void allocatePatterns(int n);
  /// Fills a pattern with the defaults; the delay fields come from the song's delay settings.
  void initialisePattern(TPattern& p) const;
  bool patternUsed(int index) const;
  /// Highest used pattern index 1..1023, or 0 when none above 0 is used.
  int lastUsedPattern() const;

  /// Every channel and generator track naming slot k now names no sample.
  void removeSampleReferences(SlotIndex k);
  /// Every channel and generator track naming slot from now names slot to.
  void repointSampleReferences(SlotIndex from, SlotIndex to);

  int firstFreeDroxBlock() const;
  int firstFreeSwoonBlock() const;

  /// Makes the used slots contiguous from slot 0, keeping every reference on its sound;
  /// drops slots that claim to be used but hold no audio and no length. Sets the changed flag
  /// when anything moved. Only while nothing plays.
  void compactSampleTable();
};

}  // namespace vortel
