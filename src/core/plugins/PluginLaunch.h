#pragma once
// Starting a plug-in: its executable with an argument vector (no shell, nothing cut short), the
// data files in a private folder per launch, and a wait that lets the caller keep its windows
// painted.
//
// Thread: UI. Allocates: yes.
#include <functional>
#include <string>
#include <vector>

#include "core/plugins/PluginTable.h"

namespace vortel {

/// "Error: temporary directory could not be found or is full"
extern const char* const kTempFolderFailedMessage;
/// "Error: temporary directory is full"
extern const char* const kTempFolderFullMessage;

/// A fresh folder of its own inside the temporary folder for the files of one launch, so that
/// two running copies of the program never share a file and nothing left from an earlier launch
/// is read back. Removed with everything in it when the object goes.
class LaunchFolder {
 public:
  explicit LaunchFolder(const std::string& tempFolder);
  ~LaunchFolder();
  LaunchFolder(const LaunchFolder&) = delete;
  LaunchFolder& operator=(const LaunchFolder&) = delete;

  /// False when the folder could not be made (temporary folder missing, full or not writable).
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  /// The folder, "/" and `name`.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The argument vector a launch hands to entry `p` (without the program itself): headerA,
/// headerB and F1, then F2 except for export plug-ins. Import plug-ins get `tempFolder`'s
/// "vlx_tmp.tmp" / "vlx_src.tmp" for a path that is empty or has no ".". Empty for kinds that
/// are never run.
std::vector<std::string> PluginArguments(const TPlugin& p, int headerA, int headerB, const std::string& file1,
                                         const std::string& file2, const std::string& tempFolder);

/// Runs entry `p` and waits until it has ended, calling `idle` (when given) about every 20 ms
/// meanwhile. `file1` and `file2` are in-out: after a run they hold the F1 and F2 handed over.
/// False, with nothing changed, when the kind is never run or the program cannot be started.
/// The exit status is not looked at: the plug-in's files are the result.
bool RunPlugin(const TPlugin& p, int headerA, int headerB, std::string& file1, std::string& file2,
               const std::string& tempFolder, const std::function<void()>& idle = {});

/// The message for a plug-in whose program could not be started.
std::string PluginStartFailedMessage(const TPlugin& p);

}  // namespace vortel
