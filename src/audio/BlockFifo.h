#pragma once
// Bridges the program's blocks and whatever buffer size the device grants: whole blocks go in,
// the device takes any number of frames out. Used on the device's callback thread only, or while
// the stream is stopped. Storage is allocated once, when the stream is opened.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vortel {

class BlockFifo {
 public:
  /// Room for `frames` stereo frames. Thread: UI, stream stopped. Allocates: yes.
  void reset(int frames) {
    buf_.assign(size_t(frames) * 2, 0);
    clear();
  }
  void clear() { read_ = size_ = 0; }
  int size() const { return size_; }
  int capacity() const { return int(buf_.size() / 2); }

  /// Appends up to `frames` frames; returns how many fit. Allocates: no.
  int push(const int16_t* frames, int count) {
    const int cap = capacity();
    const int n = std::min(count, cap - size_);
    int write = (read_ + size_) % std::max(cap, 1);
    for (int done = 0; done < n;) {
      const int run = std::min(n - done, cap - write);
      std::memcpy(&buf_[size_t(write) * 2], frames + size_t(done) * 2, size_t(run) * 4);
      done += run;
      write = (write + run) % cap;
    }
    size_ += n;
    return n;
  }
  /// Takes up to `frames` frames; returns how many were there. Allocates: no.
  int pop(int16_t* out, int count) {
    const int cap = capacity();
    const int n = std::min(count, size_);
    for (int done = 0; done < n;) {
      const int run = std::min(n - done, cap - read_);
      std::memcpy(out + size_t(done) * 2, &buf_[size_t(read_) * 2], size_t(run) * 4);
      done += run;
      read_ = (read_ + run) % cap;
    }
    size_ -= n;
    return n;
  }

 private:
  std::vector<int16_t> buf_;
  int read_ = 0;
  int size_ = 0;
};

}  // namespace vortel
