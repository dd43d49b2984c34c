#pragma once
// A sound device for window tests whose buffers are pulled by the test itself.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"

namespace vortel::test {

/// A sound device whose buffers are pulled by the test, one call at a time, on the test's
/// thread: what each block holds is then known exactly.
class ManualDevice final : public AudioDevice {
 public:
  std::vector<std::string> devices() override { return {kPrimaryDeviceName}; }
  OpenResult open(int, int frames, int, Pull pull, void* user, std::string&) override {
    frames_ = frames;
    pull_ = pull;
    user_ = user;
    open_ = true;
    return OpenResult::Opened;
  }
  int grantedFrames() const override { return frames_; }
  long latencyFrames() const override { return frames_; }
  bool start(std::string&) override { return running_ = true; }
  void stop() override { running_ = false; }
  void close() override { open_ = running_ = false; }
  bool isOpen() const override { return open_; }
  bool isRunning() const override { return running_; }
  uint64_t underflows() const override { return 0; }
  bool streamFailed(std::string&) const override { return false; }

  /// One buffer as the device would take it: interleaved left, right.
  std::vector<int16_t> pull() {
    std::vector<int16_t> buf(size_t(frames_) * 2);
    pull_(buf.data(), frames_, user_);
    return buf;
  }

 private:
  int frames_ = 0;
  Pull pull_ = nullptr;
  void* user_ = nullptr;
  bool open_ = false, running_ = false;
};

}  // namespace vortel::test
