#pragma once
// A small reader for INI files (plug-in description files): "[section]" lines and "key=value"
// lines; sections and keys compare without regard to case, blanks around names and values are
// dropped, a value in double quotes loses them, and lines starting with ';' or '#' are comments.
// The first occurrence of a key in a section wins.
//
// Thread: any. Allocates: yes.
#include <map>
#include <optional>
#include <string>

namespace vortel {

class IniFile {
 public:
  /// Reads `path`; nothing when it cannot be opened. Only the first kMaxBytes are read, so a
  /// huge or binary file costs little and gives whatever lines it holds.
  static std::optional<IniFile> load(const std::string& path);
  /// Parses INI text.
  static IniFile parse(const std::string& text);

  static constexpr size_t kMaxBytes = 65536;

  /// The value of `key` in `section`, or `fallback` when it is missing.
  std::string text(const std::string& section, const std::string& key, const std::string& fallback = {}) const;
  /// The integer at the start of the value (an optional sign and decimal digits), or `fallback`
  /// when the key is missing or its value does not start with a number.
  int integer(const std::string& section, const std::string& key, int fallback) const;
  /// An integer where 0 is false and any other number true.
  bool boolean(const std::string& section, const std::string& key, bool fallback) const {
    return integer(section, key, fallback ? 1 : 0) != 0;
  }

 private:
  std::map<std::string, std::string> values_;  ///< "section\nkey" in lower case -> value
};

}  // namespace vortel
