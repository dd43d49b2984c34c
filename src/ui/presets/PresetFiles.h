#pragma once
// The four effect-preset files in the program folder: "Carve.dat" (drive curves), "Gatemask.dat",
// "Variator.dat" and "Scratch.dat". Each is a plain sequence of fixed-size records, no header;
// up to 64 of them are read into a list of 64 slots, and saving writes the slots in use in slot
// order (so a list with gaps closes up). Plain C++: the editors of each block show the lists.
#include <array>
#include <optional>
#include <string>

#include "core/base/Status.h"
#include "core/song/Records.h"

namespace vortel::ui {

constexpr int kPresetSlots = 64;

/// File name and the word the messages use, per preset block type.
template <class Block>
struct PresetFileTraits;
template <>
struct PresetFileTraits<TDistortionCurve> {
  static constexpr const char* kFile = "Carve.dat";
  static constexpr const char* kWord = "DISTORTION";
};
template <>
struct PresetFileTraits<TGateMask> {
  static constexpr const char* kFile = "Gatemask.dat";
  static constexpr const char* kWord = "GATEMASK";
};
template <>
struct PresetFileTraits<TVariatorSettings> {
  static constexpr const char* kFile = "Variator.dat";
  static constexpr const char* kWord = "VARIATOR";
};
template <>
struct PresetFileTraits<TScratchSettings> {
  static constexpr const char* kFile = "Scratch.dat";
  static constexpr const char* kWord = "SCRATCH";
};

/// 64 preset slots, each empty or one block.
template <class Block>
using PresetList = std::array<std::optional<Block>, kPresetSlots>;

/// "Unable to find your X presets...\r\nA new (empty) file has been created instead."
std::string PresetMissingMessage(const char* word);
/// "Unable to create X presets. Are you writing to a CD-Rom ?"
std::string PresetCreateFailedMessage(const char* word);

/// Reads the list from `folder` + the type's file name. A missing file is reported (notice) and
/// replaced by an empty file; when even that fails the list is left as it was. Otherwise every
/// slot is freed and the first min(records, 64) records fill slots 0.. in order.
template <class Block>
Status LoadPresets(const std::string& folder, PresetList<Block>& list);
/// Writes the slots in use, in slot order, replacing the file only when completely written.
template <class Block>
Status SavePresets(const std::string& folder, const PresetList<Block>& list);

/// The four lists the program keeps for the whole run.
struct PresetStore {
  PresetList<TVariatorSettings> variator;
  PresetList<TGateMask> gateMask;
  PresetList<TDistortionCurve> distortion;
  PresetList<TScratchSettings> scratch;
};

}  // namespace vortel::ui
