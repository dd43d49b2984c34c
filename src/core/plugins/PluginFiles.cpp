/*
 * Moves data between sample slots, plug-in files and rendered songs. WriteEditFiles dumps a slot's
 * raw frames and its document through writeWhole. ReadReturnedDocument reads back what a plug-in
 * wrote, with a size cap. ExportSong renders the song, runs the export plug-in on that file, and
 * turns the file into a WAV file when the plug-in cannot start.
 */
#include "core/plugins/PluginFiles.h"

#include <cstdio>
#include <filesystem>

#include "core/base/FileIO.h"
#include "core/plugins/PluginLaunch.h"
#include "core/wav/WavWriter.h"

namespace vortel {

const char* const kDocumentTooLargeMessage =
    "The plugin returned a document too large to be stored with a sample. The sample was not changed.";

namespace {

Status writeWhole(const std::string& path, const void* data, size_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Status::error(kTempFolderFailedMessage);
  const bool written = std::fwrite(data, 1, bytes, f) == bytes;
  // fclose runs even after a short write, so the handle is not left open. Either failure is
  // reported as a full folder.
  if (std::fclose(f) != 0 || !written) return Status::error(kTempFolderFullMessage);
  return Status::success();
}

}  // namespace

Status WriteEditFiles(const TSampleSlot& slot, const std::string& editPath, const std::string& sourcePath) {
  // A negative length counts as 0, and the count never goes past the stored data: a length of 1000
  // with 800 stored frames writes 1600 bytes.
  const size_t frames = std::min<size_t>(size_t(std::max(slot.length, 0)), slot.data.size());
  if (slot.length > 0) {
    if (Status st = writeWhole(editPath, slot.data.data(), frames * 2); !st.ok()) return st;
  }
  if (!slot.sourceData.empty()) {
    if (Status st = writeWhole(sourcePath, slot.sourceData.data(), slot.sourceData.size()); !st.ok()) return st;
  }
  return Status::success();
}

ReturnedDocument ReadReturnedDocument(const std::string& path) {
  ReturnedDocument doc;
  FileReader r = FileReader::open(path);
  if (!r.isOpen()) return doc;
  // present is set before the size check, so an oversized file is reported as present with an
  // error and no bytes.
  doc.present = true;
  if (r.remaining() > kMaxDocumentBytes) {
    doc.status = Status::error(kDocumentTooLargeMessage);
    return doc;
  }
  doc.bytes.resize(size_t(r.remaining()));
  // The read is skipped for an empty file, leaving a present document with no bytes and a success
  // status.
  if (!doc.bytes.empty() && !r.read(doc.bytes.data(), doc.bytes.size())) {
    doc.bytes.clear();
    doc.status = Status::error(ioErrorText("The plugin's document could not be read"));
  }
  return doc;
}

Status ExportSong(Sequencer& seq, const std::string& path, int blockBytes, const TPlugin* plugin, int headerA,
                  int headerB, const RenderProgress& progress, const RenderOptions& options,
                  const std::function<void()>& idle) {
  RenderOptions raw = options;
  // The render is headerless only when a plug-in will take the file.
  raw.headerless = plugin != nullptr;
  Status st = RenderSongToWav(seq, path, blockBytes, progress, raw);
  if (!st.ok() || !plugin) return st;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return st;  // an empty render leaves no file
  std::string file1 = path, file2;
  // The export needs no temporary folder because its arguments hold only F1, so an empty one is
  // passed.
  if (RunPlugin(*plugin, headerA, headerB, file1, file2, {}, idle)) return Status::success();
  // The user asked for a file of the plug-in's kind: leave a playable WAV file instead of raw
  // frames, and say why.
  WrapRawAsStereoWav(path);
  return Status::error(PluginStartFailedMessage(*plugin) + "\r\n\r\nThe song was saved as a WAV-file instead.");
}

}  // namespace vortel
