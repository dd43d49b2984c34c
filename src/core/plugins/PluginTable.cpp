/*
 * Builds the plug-in table from description files. scan lists the folder's INI files in sorted
 * order and fills entries through ReadPluginDescription, which reads the "plugin" section and
 * supplies a default for each missing field. count, indices, findByName and entry then query the
 * fixed array, skipping unused entries by their used flag.
 */
#include "core/plugins/PluginTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/plugins/IniFile.h"

namespace vortel {

const char* const kTooManyPluginsMessage = "You have too many plugins in your plugin folder !";

const char* DefaultPluginDescription(int kind) {
  // Only kinds 0 to 3 have their own text; every other kind, including kEditPlugin's 5, gets the
  // last one.
  switch (kind) {
    case 0: return "Sample-import plugin module";
    case 1: return "Song-export plugin module";
    case 2: return "Post-processing / special-fx plugin module";
    case 3: return "An external tool or support application";
    default: return "Currently unsupported plugin type";
  }
}

namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

}  // namespace

TPlugin ReadPluginDescription(const std::string& iniPath, const std::string& pluginFolder) {
  namespace fs = std::filesystem;
  // A file that cannot be opened parses as empty, so every field takes its fallback. The entry is
  // still marked used, as kind 0.
  const IniFile ini = IniFile::load(iniPath).value_or(IniFile{});
  const std::string s = "plugin";
  TPlugin p;
  p.used = true;
  p.kind = ini.integer(s, "kind", 0);
  p.name = ini.text(s, "name");
  p.description = ini.text(s, "description");
  p.executable = ini.text(s, "executable");
  p.extension = ini.text(s, "extension", ".wav");
  p.returnfile = ini.integer(s, "returnfile", 0);
  p.visible = ini.boolean(s, "visible", true);
  p.returnsource = ini.boolean(s, "returnsource", false);
  p.author = ini.text(s, "author", "Anonymous");
  p.copyright = ini.text(s, "copyright", "not copyrighted");

  // With no executable named, "/p/echo.ini" gives "/p/echo.pi".
  if (p.executable.empty()) p.executable = fs::path(iniPath).replace_extension(".pi").string();
  // "mp3" becomes ".mp3", while ".mp3" is kept.
  if (p.extension.find('.') == std::string::npos) p.extension = "." + p.extension;
  // A bare or relative program name is the plug-in folder's, never the current folder's.
  if (fs::path(p.executable).is_relative()) p.executable = pluginFolder + "/" + p.executable;
  if (p.description.empty()) p.description = DefaultPluginDescription(p.kind);
  if (p.name.empty()) {
    const std::string file = fs::path(iniPath).filename().string();
    // The name is the file name up to its first '.', so "my.echo.ini" gives "my".
    p.name = file.substr(0, file.find('.'));
  }
  p.name = p.name.substr(0, kPluginNameChars);
  return p;
}

std::vector<Status> PluginTable::scan(const std::string& pluginFolder) {
  namespace fs = std::filesystem;
  // Every entry is reset first, so nothing from an earlier scan survives.
  entries_.fill(TPlugin{});
  // The loop below strips trailing slashes but keeps a lone "/", so "/p//" becomes "/p", and only
  // an empty argument stops at the next check.
  pluginFolder_ = pluginFolder;
  while (pluginFolder_.size() > 1 && pluginFolder_.back() == '/') pluginFolder_.pop_back();

  std::vector<Status> messages;
  if (pluginFolder_.empty()) return messages;
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error_code overloads, an unreadable folder or an error partway through ends the
  // listing with the files found so far instead of throwing.
  for (fs::directory_iterator it(pluginFolder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& f = it->path();
    // Upper-casing matches ".ini", ".INI" and ".Ini" alike.
    if (upper(f.extension().string()) == ".INI" && it->is_regular_file(ec)) files.push_back(f);
  }
  std::sort(files.begin(), files.end());
  size_t next = 0;
  for (const fs::path& f : files) {
    // Files past the 128th are not read. Each one adds a message, so 130 files give two messages.
    if (next == entries_.size()) {
      messages.push_back(Status::error(kTooManyPluginsMessage));
      continue;
    }
    entries_[next++] = ReadPluginDescription(f.string(), pluginFolder_);
  }
  return messages;
}

int PluginTable::count(int kind) const {
  return int(std::count_if(entries_.begin(), entries_.end(), [kind](const TPlugin& p) { return p.used && p.kind == kind; }));
}

std::vector<int> PluginTable::indices(int kind) const {
  std::vector<int> out;
  for (int i = 0; i < kMaxPlugins; ++i)
    if (entries_[size_t(i)].used && entries_[size_t(i)].kind == kind) out.push_back(i);
  return out;
}

int PluginTable::findByName(const std::string& name) const {
  const std::string wanted = upper(name);
  // Searching from the end means that of several equal names, the highest index wins.
  for (int i = kMaxPlugins - 1; i >= 0; --i)
    if (entries_[size_t(i)].used && upper(entries_[size_t(i)].name) == wanted) return i;
  return -1;
}

const TPlugin& PluginTable::entry(int index) const {
  // A shared default entry with used false lets callers read any index without a bounds check.
  static const TPlugin unused;
  return index >= 0 && index < kMaxPlugins ? entries_[size_t(index)] : unused;
}

}  // namespace vortel
