#pragma once
// The files the host exchanges with a plug-in: the sample handed to an edit plug-in and its
// document, the document a plug-in hands back, and the song handed to an export plug-in.
//
// Thread: UI, while nothing plays (the song export drives the sequencer). Allocates: yes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/Status.h"
#include "core/engine/Sequencer.h"
#include "core/plugins/PluginTable.h"
#include "core/render/OfflineRender.h"
#include "core/song/Song.h"

namespace vortel {

/// The largest document a sample can carry: the song file stores its size in 32 signed bits.
constexpr uint64_t kMaxDocumentBytes = 0x7FFFFFFF;
/// A document above kMaxDocumentBytes was handed back.
extern const char* const kDocumentTooLargeMessage;

/// Writes a sample's audio (length x 2 bytes of 16-bit mono frames, no header) to `editPath`
/// when it has any, and its document to `sourcePath` when it has one. A file that cannot be
/// created gives kTempFolderFailedMessage, one that cannot be written or closed
/// kTempFolderFullMessage.
Status WriteEditFiles(const TSampleSlot& slot, const std::string& editPath, const std::string& sourcePath);

/// A document a plug-in handed back.
struct ReturnedDocument {
  bool present = false;        ///< the file exists and opens
  std::vector<uint8_t> bytes;  ///< empty for an empty file or on a failure
  Status status;               ///< an error when the file is too large or cannot be read
};
ReturnedDocument ReadReturnedDocument(const std::string& path);

/// "Render/export song" into `path`. Without `plugin` (null) the file is a WAV file. With an
/// export plug-in the song is rendered as headerless 16-bit stereo 44100 Hz frames and the
/// plug-in run on that file (`idle` is called while it runs); when the plug-in cannot be
/// started, the WAV header is put back so that no raw file is left under the user's name, and
/// the message says so.
Status ExportSong(Sequencer& seq, const std::string& path, int blockBytes, const TPlugin* plugin, int headerA,
                  int headerB, const RenderProgress& progress = {}, const RenderOptions& options = {},
                  const std::function<void()>& idle = {});

}  // namespace vortel
