#pragma once
// Length-prefixed string stored inside fixed records: one length byte, then up to N characters.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vortel {

template <size_t N>
struct ShortString {
  static_assert(N <= 255);
  uint8_t len;
  char chars[N];

  /// Stores at most N characters of s; the bytes after them are set to zero.
  void assign(std::string_view s) {
    len = uint8_t(std::min(s.size(), N));
    std::memcpy(chars, s.data(), len);
    std::memset(chars + len, 0, N - len);
  }
  /// The characters, with the length byte capped at N for damaged records.
  std::string_view view() const { return {chars, std::min<size_t>(len, N)}; }
  std::string str() const { return std::string(view()); }
};

/// s without trailing spaces.
inline std::string_view rtrimSpaces(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

/// s cut or padded with spaces to exactly `width` characters (file string fields).
inline std::string padSpaces(std::string_view s, size_t width) {
  std::string out(s.substr(0, std::min(s.size(), width)));
  out.resize(width, ' ');
  return out;
}

/// ASCII upper-case copy, for comparing magic strings.
inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

}  // namespace vortel
