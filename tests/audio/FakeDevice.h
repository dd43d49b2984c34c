#pragma once
// A sound device for tests: a thread that pulls buffers of a fixed size the way a real back-end's
// callback thread does, and keeps everything it was given.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioDevice.h"

namespace vortel::test {

class FakeDevice final : public AudioDevice {
 public:
  /// `period`: frames per pull; 0 = whatever the caller asks for (as PulseAudio grants it).
  explicit FakeDevice(int period = 0, OpenResult result = OpenResult::Opened)
      : period_(period), result_(result) {}
  ~FakeDevice() override { close(); }

  std::vector<std::string> devices() override { return names_; }
  /// The device list (the default output first).
  void setDevices(std::vector<std::string> names) { names_ = std::move(names); }
  /// Opening with buffers of fewer frames fails, as a back-end that refuses small buffers does.
  void setMinFrames(int frames) { minFrames_ = frames; }
  OpenResult open(int, int frames, int, Pull pull, void* user, std::string& error) override {
    if (result_ != OpenResult::Opened || frames < minFrames_) {
      error = result_ == OpenResult::Busy ? kDeviceBusyQuestion : kNoDeviceMessage;
      return result_ == OpenResult::Opened ? OpenResult::Failed : result_;
    }
    granted_ = period_ ? period_ : frames;
    pull_ = pull;
    user_ = user;
    open_ = true;
    return OpenResult::Opened;
  }
  int grantedFrames() const override { return granted_; }
  long latencyFrames() const override { return granted_; }
  bool start(std::string&) override {
    if (running_) return true;
    running_ = true;
    thread_ = std::thread([this] {
      std::vector<int16_t> buf(size_t(granted_) * 2);
      while (running_.load()) {
        pull_(buf.data(), granted_, user_);
        {
          std::lock_guard lock(mutex_);
          captured_.insert(captured_.end(), buf.begin(), buf.end());
        }
        pulls_.fetch_add(1);
        if (pace_.count()) std::this_thread::sleep_for(pace_);
      }
    });
    return true;
  }
  void stop() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  void close() override {
    stop();
    open_ = false;
    failed_ = false;
  }
  bool isOpen() const override { return open_; }
  bool isRunning() const override { return running_; }
  uint64_t underflows() const override { return 0; }
  bool streamFailed(std::string& message) const override {
    if (!failed_.load()) return false;
    message = "the fake server went away";
    return true;
  }
  /// Makes the device report a failure, as a sound server that goes away does.
  void fail() { failed_ = true; }

  /// Waits until the device has pulled at least `n` buffers (or a few seconds passed).
  void waitPulls(uint64_t n) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pulls_.load() < n && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  uint64_t pulls() const { return pulls_.load(); }
  std::vector<int16_t> captured() {
    std::lock_guard lock(mutex_);
    return captured_;
  }
  void setPace(std::chrono::microseconds pace) { pace_ = pace; }
  /// What the next opens answer.
  void setOpenResult(OpenResult result) { result_ = result; }

 private:
  int period_;
  std::vector<std::string> names_{kPrimaryDeviceName, "Fake card"};
  int minFrames_ = 0;
  OpenResult result_;
  int granted_ = 0;
  Pull pull_ = nullptr;
  void* user_ = nullptr;
  bool open_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> pulls_{0};
  std::chrono::microseconds pace_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<int16_t> captured_;
};

}  // namespace vortel::test
