#pragma once
// Bounds-checked file reading and crash-safe file writing.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/base/Status.h"

namespace vortel {

/// Reads a seekable FILE* with the remaining size known, so that every count and length taken
/// from the file can be checked before anything is allocated. A short read zero-fills the rest
/// of the destination and marks the reader failed.
/// Thread: one at a time. Allocates: no.
class FileReader {
 public:
  /// Takes ownership of `f` (closed by the destructor). Works with fopen and fmemopen streams.
  explicit FileReader(std::FILE* f);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  /// Opens `path` for reading after giving the owner write permission (the program clears a
  /// read-only attribute before opening, and some files are kept read-only by users).
  /// Returns a reader with isOpen() false when the file cannot be opened.
  static FileReader open(const std::string& path);
  FileReader(FileReader&& other) noexcept;

  bool isOpen() const { return f_ != nullptr; }
  bool failed() const { return failed_; }
  uint64_t remaining() const { return size_ - pos_; }
  uint64_t position() const { return pos_; }
  bool atEnd() const { return pos_ >= size_; }

  /// Reads exactly n bytes or zero-fills what is missing and fails.
  bool read(void* dst, size_t n);
  /// Skips n bytes; fails (and moves to the end) when fewer remain.
  bool skip(uint64_t n);

  template <class T>
  T readLE() {
    T v{};
    read(&v, sizeof v);
    return v;
  }

 private:
  std::FILE* f_ = nullptr;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  bool failed_ = false;
};

/// Writes a file through a temporary file in the same folder that is renamed over the target
/// only when everything was written and flushed, so a failed save leaves the old file intact.
/// Thread: one at a time. Allocates: only when opening.
class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter();  ///< discards the temporary file when commit() was not reached
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  /// Creates the temporary file beside `target`. False when that is impossible.
  bool open(const std::string& target);
  bool isOpen() const { return f_ != nullptr; }
  bool failed() const { return failed_; }

  bool write(const void* src, size_t n);
  template <class T>
  bool writeLE(T v) {
    return write(&v, sizeof v);
  }
  /// Overwrites n bytes at `offset` (inside what was written) without moving the end, e.g. to
  /// fill in a header once the size of the data is known.
  bool writeAt(uint64_t offset, const void* src, size_t n);
  /// Writes n copies of byte b.
  bool fill(uint8_t b, size_t n);
  uint64_t written() const { return written_; }

  /// Flushes, syncs and renames over the target. On failure the target is untouched and the
  /// temporary file removed.
  bool commit();
  /// Removes the temporary file; the target is untouched.
  void discard();

 private:
  std::FILE* f_ = nullptr;
  std::string target_;
  std::string temp_;
  uint64_t written_ = 0;
  bool failed_ = false;
};

/// Text of the last system error for a read or write that failed part-way.
std::string ioErrorText(const char* what);

}  // namespace vortel
