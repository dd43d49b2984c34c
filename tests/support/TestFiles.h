#pragma once
// Helpers for tests that build files byte by byte and keep them in a private temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/FileIO.h"

namespace vortel::test {

/// Little-endian byte builder for hand-made fixture files.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& str(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& padded(const std::string& s, size_t width, char fill = ' ') {
    std::string t = s.substr(0, width);
    t.resize(width, fill);
    return str(t);
  }
  Bytes& u8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  Bytes& u16(uint16_t x) { return raw(&x, 2); }
  Bytes& i32(int32_t x) { return raw(&x, 4); }
  Bytes& raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    v.insert(v.end(), b, b + n);
    return *this;
  }
  Bytes& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  Bytes& append(const Bytes& o) {
    v.insert(v.end(), o.v.begin(), o.v.end());
    return *this;
  }
  size_t size() const { return v.size(); }
};

/// A reader over bytes in memory, as the fuzz targets use it.
inline FileReader memoryReader(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return FileReader(std::fopen("/dev/null", "rb"));
  return FileReader(fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb"));
}

/// A private folder removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vortel-test-XXXXXX").string();
    path_ = mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vortel::test
