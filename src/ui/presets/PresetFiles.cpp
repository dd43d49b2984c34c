/*
 * Reads and writes preset lists as raw fixed-size records, with one template per operation
 * instantiated for the four block types. Loading a missing file tries to create an empty one and
 * returns a notice either way. Saving goes through SafeFileWriter and commits only after every
 * used slot is written.
 */
#include "ui/presets/PresetFiles.h"

#include <algorithm>

#include "core/base/FileIO.h"

namespace vortel::ui {

std::string PresetMissingMessage(const char* word) {
  return std::string("Unable to find your ") + word +
         " presets...\r\nA new (empty) file has been created instead.";
}

std::string PresetCreateFailedMessage(const char* word) {
  return std::string("Unable to create ") + word + " presets. Are you writing to a CD-Rom ?";
}

template <class Block>
Status LoadPresets(const std::string& folder, PresetList<Block>& list) {
  using Traits = PresetFileTraits<Block>;
  const std::string path = folder + Traits::kFile;
  FileReader r = FileReader::open(path);
  if (!r.isOpen()) {
    const Status missing = Status::notice(PresetMissingMessage(Traits::kWord));
    SafeFileWriter w;
    // When the empty file cannot be created, the list is left as it was and the same notice is
    // returned.
    if (!w.open(path) || !w.commit()) return missing;
    list.fill(std::nullopt);
    return missing;
  }
  list.fill(std::nullopt);
  // Whole records only, at most 64. For example, a file of 130 records reads 64, and a trailing
  // partial record is ignored.
  const uint64_t records = std::min<uint64_t>(r.remaining() / sizeof(Block), kPresetSlots);
  for (uint64_t i = 0; i < records; ++i) {
    Block b;
    // A failed read returns an error; slots filled before it stay filled and the rest stay empty.
    if (!r.read(&b, sizeof b)) return Status::error(ioErrorText("read"));
    list[size_t(i)] = b;
  }
  return Status::success();
}

template <class Block>
Status SavePresets(const std::string& folder, const PresetList<Block>& list) {
  using Traits = PresetFileTraits<Block>;
  SafeFileWriter w;
  if (!w.open(folder + Traits::kFile)) return Status::error(PresetCreateFailedMessage(Traits::kWord));
  for (const auto& slot : list)
    if (slot && !w.write(&*slot, sizeof(Block))) return Status::error(ioErrorText("write"));
  if (!w.commit()) return Status::error(ioErrorText("write"));
  return Status::success();
}

// The templates are defined only in this file, so each block type needs a line here as well as a
// PresetFileTraits specialisation.
#define VORTEL_PRESET_FILE(Block)                                                  \
  template Status LoadPresets<Block>(const std::string&, PresetList<Block>&); \
  template Status SavePresets<Block>(const std::string&, const PresetList<Block>&)
VORTEL_PRESET_FILE(TDistortionCurve);
VORTEL_PRESET_FILE(TGateMask);
VORTEL_PRESET_FILE(TVariatorSettings);
VORTEL_PRESET_FILE(TScratchSettings);
#undef VORTEL_PRESET_FILE

}  // namespace vortel::ui
