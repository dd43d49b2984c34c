#pragma once
// The sound output: a device stream fed with the program's blocks. The block-queue type keeps up
// to three blocks queued (ALSA), the double-buffer type two (PulseAudio, JACK). Whenever the
// device has taken everything queued, the registered block request is called on the device's
// thread; it hands over the next block with write().
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/BlockFifo.h"
#include "core/base/Status.h"

namespace vortel {

class AudioOutput {
 public:
  /// Called on the device thread when the next block is needed. Must not block or allocate.
  using BlockRequest = void (*)(void* user);

  AudioOutput(OutputType type, std::unique_ptr<AudioDevice> device);
  ~AudioOutput();
  /// An output over RtAudio; null when this build has no such back-end (vortel_audio_rt).
  static std::unique_ptr<AudioOutput> create(OutputType type);

  OutputType type() const { return type_; }
  /// Blocks queued at most: 3 for the block-queue output, 2 for the double-buffer one.
  int queuedBlocks() const { return type_ == OutputType::Alsa ? 3 : 2; }

  /// "Recommended (primary) sound device" first, then the back-end's output devices.
  std::vector<std::string> listDevices();

  /// Opens list position `device` for blocks of `blockBytes`. Busy: `message` is the question
  /// to ask (Retry calls open again, Ignore leaves the output closed). Thread: UI.
  AudioDevice::OpenResult open(int device, int blockBytes, std::string& message);
  bool isOpen() const { return device_ && device_->isOpen(); }
  int blockBytes() const { return blockFrames_ * 4; }
  /// The device's own buffer size (frames) as granted.
  int deviceFrames() const { return device_ ? device_->grantedFrames() : 0; }
  /// Frames between a block rendered and its sound: the block waiting in the queue plus the
  /// device's buffers.
  long latencyFrames() const;

  void setBlockRequest(BlockRequest request, void* user);

  /// Queues one block (at most one block's frames are taken). Thread: the block request on the
  /// device thread, or the UI thread while the stream is stopped (priming). Allocates: no.
  /// Returns false when the output is not open (nothing is queued).
  bool write(const int16_t* block, int bytes);

  /// Starts the device pulling. Thread: UI.
  bool start(std::string& error);
  /// Stops the device (waits for the running request to finish) and drops what is queued.
  void stop();
  void close();
  bool isRunning() const { return device_ && device_->isRunning(); }

  /// Plays one sound once, in place of the queued blocks, from the start (sample previews).
  /// Interleaved stereo frames; the output must be open. Thread: UI.
  bool playOneShot(const std::vector<int16_t>& stereoFrames, std::string& error);

  /// Frames handed to the device since opening.
  uint64_t framesPlayed() const { return framesPlayed_.load(std::memory_order_relaxed); }
  /// Buffers the device reported as played late.
  uint64_t deviceUnderflows() const { return device_ ? device_->underflows() : 0; }
  /// True when the device failed while streaming (e.g. the sound server went away).
  bool streamFailed(std::string& message) const { return device_ && device_->streamFailed(message); }
  /// True once every queued frame has been handed to the device.
  bool drained() const { return drained_.load(std::memory_order_acquire); }

 private:
  static void pull(int16_t* out, int frames, void* user);
  void pullFrames(int16_t* out, int frames);

  OutputType type_;
  std::unique_ptr<AudioDevice> device_;
  BlockFifo fifo_;
  int blockFrames_ = 0;
  BlockRequest request_ = nullptr;
  void* requestUser_ = nullptr;
  std::vector<int16_t> oneShot_;
  size_t oneShotPos_ = 0;
  std::atomic<bool> oneShotActive_{false};
  std::atomic<uint64_t> framesPlayed_{0};
  std::atomic<bool> drained_{true};
};

}  // namespace vortel
