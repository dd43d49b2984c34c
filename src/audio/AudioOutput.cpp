/*
 * Lets the program hand over fixed-size blocks while the device pulls whatever buffer size it
 * granted. open() sizes a BlockFifo, and the device thread's pull() drains it, calling the
 * registered block request whenever it runs dry. A one-shot sound bypasses the fifo while it is
 * active. stop() empties the fifo and marks the output drained, so open(), close() and
 * playOneShot() all begin from an empty queue.
 */
#include "audio/AudioOutput.h"

#include <algorithm>
#include <cstring>

namespace vortel {

AudioOutput::AudioOutput(OutputType type, std::unique_ptr<AudioDevice> device)
    : type_(type), device_(std::move(device)) {}

AudioOutput::~AudioOutput() { close(); }

std::vector<std::string> AudioOutput::listDevices() {
  return device_ ? device_->devices() : std::vector<std::string>{kPrimaryDeviceName};
}

AudioDevice::OpenResult AudioOutput::open(int device, int blockBytes, std::string& message) {
  close();
  // Four bytes per 16-bit stereo frame, so a 4096-byte block is 1024 frames.
  blockFrames_ = blockBytes / 4;
  // The queue holds the blocks in flight plus one device buffer's worth, whatever the device
  // grants, so a write after a pull always fits.
  const auto result = device_->open(device, blockFrames_, queuedBlocks(), &AudioOutput::pull, this, message);
  if (result == AudioDevice::OpenResult::Opened)
    fifo_.reset(blockFrames_ * queuedBlocks() + std::max(device_->grantedFrames(), blockFrames_));
  return result;
}

long AudioOutput::latencyFrames() const {
  if (!isOpen()) return 0;
  // At most one block waits in the queue between two requests; the device's own buffers follow
  // (estimated from the buffers asked for when the back-end does not tell).
  const long device = device_->latencyFrames();
  // Example: with 1024-frame blocks, a back-end reporting 0 and 512 granted frames on a
  // double-buffer type, the result is 1024 + 512×2 = 2048.
  return blockFrames_ + (device > 0 ? device : long(device_->grantedFrames()) * queuedBlocks());
}

void AudioOutput::setBlockRequest(BlockRequest request, void* user) {
  request_ = request;
  requestUser_ = user;
}

bool AudioOutput::write(const int16_t* block, int bytes) {
  if (!isOpen()) return false;
  // Anything beyond one block is ignored, and push takes only as many frames as fit.
  const int frames = std::min(bytes / 4, blockFrames_);
  fifo_.push(block, frames);
  // Cleared after the push, so a reader never sees drained while this block still waits.
  drained_.store(false, std::memory_order_release);
  return true;
}

bool AudioOutput::start(std::string& error) {
  if (!isOpen()) {
    error = kNoDeviceMessage;
    return false;
  }
  return device_->start(error);
}

void AudioOutput::stop() {
  if (device_) device_->stop();
  fifo_.clear();
  oneShotActive_.store(false, std::memory_order_release);
  drained_.store(true, std::memory_order_release);
}

void AudioOutput::close() {
  if (!device_) return;
  // Stopping first waits for the pull function to finish and empties the fifo before the device is
  // closed.
  stop();
  device_->close();
}

bool AudioOutput::playOneShot(const std::vector<int16_t>& stereoFrames, std::string& error) {
  stop();
  oneShot_ = stereoFrames;
  oneShotPos_ = 0;
  oneShotActive_.store(true, std::memory_order_release);
  return start(error);
}

void AudioOutput::pull(int16_t* out, int frames, void* user) {
  static_cast<AudioOutput*>(user)->pullFrames(out, frames);
}

void AudioOutput::pullFrames(int16_t* out, int frames) {
  int done = 0;
  if (oneShotActive_.load(std::memory_order_acquire)) {
    // oneShot_ and oneShotPos_ count samples, two per frame: with 10 samples left and 8 frames
    // asked, 5 frames are copied.
    const size_t n = std::min(size_t(frames), (oneShot_.size() - oneShotPos_) / 2);
    std::memcpy(out, oneShot_.data() + oneShotPos_, n * 4);
    oneShotPos_ += n * 2;
    done = int(n);
    if (oneShotPos_ >= oneShot_.size()) oneShotActive_.store(false, std::memory_order_release);
  } else {
    while (done < frames) {
      // The request runs only on an empty fifo; it is expected to write() a block, which the next
      // pop takes.
      if (fifo_.size() == 0 && request_) request_(requestUser_);
      const int got = fifo_.pop(out + size_t(done) * 2, frames - done);
      // A request that queued nothing ends the loop, and the rest of the buffer is silenced below.
      if (got == 0) break;
      done += got;
    }
    if (fifo_.size() == 0) drained_.store(true, std::memory_order_release);
  }
  // Short reads, one-shot tails included, are padded with silence; only real frames count toward
  // framesPlayed.
  if (done < frames) std::memset(out + size_t(done) * 2, 0, size_t(frames - done) * 4);
  framesPlayed_.fetch_add(uint64_t(done), std::memory_order_relaxed);
}

}  // namespace vortel
