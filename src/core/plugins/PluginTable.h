#pragma once
// The plug-in table: up to 128 external programs, each described by an INI file ("*.ini",
// section "plugin") in the plug-in folder, offered by kind in the import, edit and export
// choosers.
//
// Thread: UI. Allocates: yes (scan).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Status.h"

namespace vortel {

/// Plug-in kinds the host uses.
enum PluginKind : int32_t {
  kImportPlugin = 0,  ///< makes a new sample
  kExportPlugin = 1,  ///< turns a rendered song into another file format
  kEditPlugin = 5,    ///< edits a sample's audio (and its document)
};

constexpr int kMaxPlugins = 128;
constexpr size_t kPluginNameChars = 64;

/// "You have too many plugins in your plugin folder !"
extern const char* const kTooManyPluginsMessage;

/// The text shown for a kind whose description file has none.
const char* DefaultPluginDescription(int kind);

/// One entry of the table. "visible" is stored but not used: a plug-in opens its own windows.
struct TPlugin {
  bool used = false;
  int32_t kind = 0;
  std::string name;  ///< at most 64 characters
  std::string description;
  std::string executable;  ///< always with a folder part
  std::string extension;   ///< always with a "."
  bool visible = true;
  int32_t returnfile = 0;
  bool returnsource = false;
  std::string author;
  std::string copyright;
};

/// Reads one description file as the scan does (`pluginFolder` without a trailing '/').
TPlugin ReadPluginDescription(const std::string& iniPath, const std::string& pluginFolder);

class PluginTable {
 public:
  /// Rebuilds the table from the "*.ini" files of `pluginFolder`, taken in name order so that
  /// indices are the same on every scan. An empty or missing folder gives an empty table. Each
  /// file beyond the 128th adds kTooManyPluginsMessage to the result. (The temporary folder is
  /// not kept here: each launch takes the one the settings name at that moment.)
  std::vector<Status> scan(const std::string& pluginFolder);

  /// Number of used entries of `kind`.
  int count(int kind) const;
  /// Table indices of the used entries of `kind`, in table order.
  std::vector<int> indices(int kind) const;
  /// The last used entry whose name equals `name` without regard to case; -1 when none.
  int findByName(const std::string& name) const;
  /// Entry `index`; an index outside the table gives an unused entry.
  const TPlugin& entry(int index) const;

  const std::string& pluginFolder() const { return pluginFolder_; }

 private:
  std::array<TPlugin, kMaxPlugins> entries_{};
  std::string pluginFolder_;
};

}  // namespace vortel
