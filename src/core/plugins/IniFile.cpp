/*
 * Turns INI text into a flat map from a lower-cased "section\nkey" pair to its value. load reads
 * at most kMaxBytes of a file and hands them to parse, which walks the text line by line and
 * remembers the last section header seen. text and integer look values up through the same keyOf
 * form, so lookups match whatever case the file used.
 */
#include "core/plugins/IniFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace vortel {

namespace {

std::string trim(const std::string& s) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// No key or section taken from one line can contain the newline, so "a" + "bc" and "ab" + "c"
// never give the same key.
std::string keyOf(const std::string& section, const std::string& key) { return lower(section) + '\n' + lower(key); }

}  // namespace

std::optional<IniFile> IniFile::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxBytes, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // gcount is the number of bytes actually read, so a 300-byte file leaves 300 characters, not
  // kMaxBytes.
  text.resize(size_t(in.gcount()));
  return parse(text);
}

IniFile IniFile::parse(const std::string& text) {
  IniFile ini;
  // Keys that come before any header belong to the empty section.
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // Without a ']' the rest of the line is the name, so "[main" opens section "main".
      section = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // emplace leaves an existing key untouched, which is what keeps the first occurrence.
    ini.values_.emplace(keyOf(section, trim(line.substr(0, eq))), std::move(value));
  }
  return ini;
}

std::string IniFile::text(const std::string& section, const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(keyOf(section, key));
  return it == values_.end() ? fallback : it->second;
}

int IniFile::integer(const std::string& section, const std::string& key, int fallback) const {
  const auto it = values_.find(keyOf(section, key));
  if (it == values_.end()) return fallback;
  const char* s = it->second.c_str();
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  // end == s means no digit was taken: "12ms" gives 12 and "ms" gives the fallback.
  if (end == s || v < INT_MIN || v > INT_MAX) return fallback;
  return int(v);
}

}  // namespace vortel
