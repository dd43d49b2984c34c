/*
 * Implements FileReader and SafeFileWriter on stdio and POSIX calls. The reader measures the file
 * once and then keeps its own position, so remaining() bounds every read and skip. A short read or
 * an overlong skip leaves it failed for good. The writer writes into a uniquely named hidden
 * temporary file beside the target, and only commit() renames that file over the target. discard()
 * removes an unfinished temporary and is also run by open() and by the destructor.
 */
#include "core/base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vortel {

FileReader::FileReader(std::FILE* f) : f_(f) {
  if (!f_) return;
  if (std::fseek(f_, 0, SEEK_END) == 0) {
    const long end = std::ftell(f_);
    // ftell returns -1 on failure; that case and an empty file both leave the size at 0.
    size_ = end > 0 ? uint64_t(end) : 0;
  }
  std::fseek(f_, 0, SEEK_SET);
}

FileReader::FileReader(FileReader&& other) noexcept
    : f_(other.f_), size_(other.size_), pos_(other.pos_), failed_(other.failed_) {
  other.f_ = nullptr;
}

FileReader::~FileReader() {
  if (f_) std::fclose(f_);
}

FileReader FileReader::open(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FileReader(nullptr);
    if (!(st.st_mode & S_IWUSR)) ::chmod(path.c_str(), st.st_mode | S_IWUSR);
  }
  return FileReader(std::fopen(path.c_str(), "rb"));
}

bool FileReader::read(void* dst, size_t n) {
  if (n == 0) return !failed_;
  size_t got = 0;
  if (f_ && !failed_) got = std::fread(dst, 1, n, f_);
  pos_ += got;
  if (got < n) {
    std::memset(static_cast<char*>(dst) + got, 0, n - got);
    failed_ = true;
    pos_ = size_;
    return false;
  }
  return true;
}

bool FileReader::skip(uint64_t n) {
  // The count is checked against remaining() before seeking, so a length read from a damaged file
  // never moves past the end.
  if (failed_ || n > remaining()) {
    failed_ = true;
    pos_ = size_;
    return false;
  }
  pos_ += n;
  if (std::fseek(f_, long(pos_), SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  return true;
}

SafeFileWriter::~SafeFileWriter() { discard(); }

bool SafeFileWriter::open(const std::string& target) {
  discard();
  target_ = target;
  const auto slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;
  // A folder under the target's name could never be replaced: that is a failure to create.
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return false;
  // A leading dot and the same folder keep the temporary hidden and on the target's file system,
  // so rename() can replace the target; for example, dir/bank.dat gives dir/.bank.dat.XXXXXX.
  std::string pattern = dir + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced (made writable for its owner, as the
  // program always clears a read-only attribute before writing); new files get the usual 0666
  // less the umask.
  mode_t mode;
  if (exists) {
    mode = (existing.st_mode & 07777) | S_IWUSR;
  } else {
    // umask can only be read by setting it, so it is set to 0 and then restored right away.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  f_ = ::fdopen(fd, "wb");
  if (!f_) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return false;
  }
  temp_ = pattern;
  written_ = 0;
  failed_ = false;
  return true;
}

bool SafeFileWriter::write(const void* src, size_t n) {
  if (!f_ || failed_) return false;
  if (n && std::fwrite(src, 1, n, f_) != n) {
    failed_ = true;
    return false;
  }
  written_ += n;
  return true;
}

bool SafeFileWriter::writeAt(uint64_t offset, const void* src, size_t n) {
  if (!f_ || failed_ || offset + n > written_) return false;
  // Flushing first puts every written byte into the file, so a later flush cannot overwrite the
  // patch. pwrite leaves the stream position alone, so the end does not move.
  if (std::fflush(f_) != 0 || ::pwrite(::fileno(f_), src, n, off_t(offset)) != ssize_t(n)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool SafeFileWriter::fill(uint8_t b, size_t n) {
  char buf[256];
  std::memset(buf, b, sizeof buf);
  while (n > 0) {
    const size_t k = std::min(n, sizeof buf);
    if (!write(buf, k)) return false;
    n -= k;
  }
  return true;
}

bool SafeFileWriter::commit() {
  if (!f_) return false;
  bool ok = !failed_ && std::fflush(f_) == 0 && ::fsync(::fileno(f_)) == 0;
  // The stream is closed even when the flush or sync failed, and a failed close also counts as a
  // failure.
  ok = (std::fclose(f_) == 0) && ok;
  f_ = nullptr;
  if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    // errno is saved across unlink so that ioErrorText reports why the commit failed rather than
    // an error from the cleanup.
    const int saved = errno;
    ::unlink(temp_.c_str());
    errno = saved;
  }
  temp_.clear();
  failed_ = !ok;
  return ok;
}

void SafeFileWriter::discard() {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

std::string ioErrorText(const char* what) {
  const int e = errno;
  std::string text = what;
  if (e != 0) {
    text += ": ";
    text += std::strerror(e);
  }
  return text;
}

}  // namespace vortel
