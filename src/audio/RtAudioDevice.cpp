#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <sstream>

#include "audio/AudioDevice.h"
#include "audio/AudioOutput.h"
#include "audio/PullGate.h"

namespace vortel {

namespace {

RtAudio::Api apiOf(OutputType t) {
  switch (t) {
    case OutputType::Pulse: return RtAudio::LINUX_PULSE;
    case OutputType::Alsa: return RtAudio::LINUX_ALSA;
    case OutputType::Jack: return RtAudio::UNIX_JACK;
  }
  return RtAudio::UNSPECIFIED;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// RtAudio's back-ends print probing noise to std::cerr; keep it off the user's terminal.
class CerrParked {
 public:
  CerrParked() : old_(std::cerr.rdbuf(sink_.rdbuf())) {}
  ~CerrParked() { std::cerr.rdbuf(old_); }

 private:
  std::ostringstream sink_;
  std::streambuf* old_;
};

bool looksBusy(const std::string& text) {
  return text.find("busy") != std::string::npos || text.find("Busy") != std::string::npos ||
         text.find("in use") != std::string::npos;
}

// RtAudio reports stream errors through a callback without a user pointer: the last one is kept
// here, for the device that is streaming (one per process).
std::atomic<uint64_t> gStreamErrors{0};
char gStreamErrorText[256];
// ALSA reports an underrun it has recovered from as a warning: the stream goes on, so it counts as
// a buffer played late, not as a failure.
std::atomic<uint64_t> gRecoveredUnderruns{0};

void onStreamError(RtAudioError::Type type, const std::string& text) {
  if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING) {
    if (text.find("underrun") != std::string::npos) {
      gRecoveredUnderruns.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    // Write errors of a vanished server arrive as warnings too.
    if (text.find("error") == std::string::npos) return;
  }
  const size_t n = std::min(text.size(), sizeof gStreamErrorText - 1);
  std::memcpy(gStreamErrorText, text.data(), n);
  gStreamErrorText[n] = 0;
  gStreamErrors.fetch_add(1, std::memory_order_release);
}

class RtDevice final : public AudioDevice {
 public:
  explicit RtDevice(OutputType type) : type_(type), keepsRunning_(type == OutputType::Jack) {
    snd_lib_error_set_handler(quietAlsa);
    CerrParked parked;
    rt_ = std::make_unique<RtAudio>(apiOf(type));
    rt_->showWarnings(false);
  }
  ~RtDevice() override { close(); }

  std::vector<std::string> devices() override {
    std::vector<std::string> names{kPrimaryDeviceName};
    for (unsigned id : outputIds()) names.push_back(info(id).name);
    return names;
  }

  OpenResult open(int device, int frames, int buffers, Pull pull, void* user, std::string& error) override {
    close();
    pull_ = pull;
    user_ = user;
    CerrParked parked;
    try {
      const std::vector<unsigned> ids = outputIds();
      // The device is fed in pieces of 512 frames (12 ms), as many as make up the frames asked
      // for: the same amount stays queued, but a stop waits for one short piece in flight
      // instead of a whole block before the queue is dropped. JACK keeps its server's period.
      const int pieces = type_ == OutputType::Jack ? 1 : std::max(1, (frames + kPieceFrames - 1) / kPieceFrames);
      RtAudio::StreamOptions options;
      options.numberOfBuffers = unsigned(buffers * pieces);
      options.streamName = "Vortel";
      RtAudio::StreamParameters out;
      out.nChannels = 2;
      if (device <= 0 || device > int(ids.size())) {
        if (type_ == OutputType::Alsa) {
          options.flags |= RTAUDIO_ALSA_USE_DEFAULT;  // ALSA "default", routed by the system
          out.deviceId = ids.empty() ? 0 : ids.front();
        } else {
          if (ids.empty()) return fail(OpenResult::NoDevice, kNoDeviceMessage, error);
          out.deviceId = rt_->getDefaultOutputDevice();
          if (info(out.deviceId).outputChannels < 2) out.deviceId = ids.front();
        }
      } else {
        out.deviceId = ids[size_t(device - 1)];
      }
      if (type_ != OutputType::Alsa && rt_->getDeviceCount() == 0)
        return fail(OpenResult::NoDevice, kNoDeviceMessage, error);
      unsigned granted = unsigned(frames / pieces);
      rt_->openStream(&out, nullptr, RTAUDIO_SINT16, 44100, &granted, &RtDevice::callback, this, &options,
                      &onStreamError);
      errorsAtOpen_ = gStreamErrors.load(std::memory_order_acquire);
      underrunsAtOpen_ = gRecoveredUnderruns.load(std::memory_order_relaxed);
      granted_ = int(granted);
      bufferedFrames_ = long(granted) * long(options.numberOfBuffers);  // ALSA tells what it set
      if (keepsRunning_) {
        // Starting a JACK stream activates the client and connects its ports, which takes the
        // server several cycles: it is done once here, and Play and Stop open and close the gate.
        try {
          rt_->startStream();
        } catch (const RtAudioError&) {
          rt_->closeStream();
          throw;
        }
      }
      return OpenResult::Opened;
    } catch (const RtAudioError& e) {
      const std::string text = e.getMessage();
      if (looksBusy(text)) return fail(OpenResult::Busy, kDeviceBusyQuestion, error);
      if (e.getType() == RtAudioError::NO_DEVICES_FOUND || e.getType() == RtAudioError::INVALID_USE ||
          e.getType() == RtAudioError::INVALID_DEVICE)
        return fail(OpenResult::NoDevice, std::string(kNoDeviceMessage) + " (" + text + ")", error);
      return fail(OpenResult::Failed, text, error);
    }
  }

  int grantedFrames() const override { return granted_; }

  long latencyFrames() const override {
    // What the back-end measures (ALSA: the delay after the last write, the sound server's
    // own included), else the buffers the stream was granted.
    try {
      if (!rt_->isStreamOpen()) return 0;
      const long measured = rt_->getStreamLatency();
      return measured > 0 ? measured : bufferedFrames_;
    } catch (const RtAudioError&) {
      return bufferedFrames_;
    }
  }

  bool start(std::string& error) override {
    CerrParked parked;
    try {
      if (rt_->isStreamOpen() && !rt_->isStreamRunning()) rt_->startStream();
      if (keepsRunning_) gate_.open();
      return true;
    } catch (const RtAudioError& e) {
      error = e.getMessage();
      return false;
    }
  }

  void stop() override {
    if (keepsRunning_) {
      gate_.close();
      return;
    }
    CerrParked parked;
    try {
      // Abort, not stop: what is queued is dropped at once instead of being played out.
      if (rt_->isStreamOpen() && rt_->isStreamRunning()) rt_->abortStream();
    } catch (const RtAudioError&) {
    }
  }

  void close() override {
    gate_.close();
    CerrParked parked;
    try {
      if (rt_->isStreamOpen()) {
        if (rt_->isStreamRunning()) rt_->abortStream();
        rt_->closeStream();
      }
    } catch (const RtAudioError&) {
    }
  }

  bool isOpen() const override { return rt_->isStreamOpen(); }
  bool isRunning() const override { return rt_->isStreamRunning() && (!keepsRunning_ || gate_.isOpen()); }
  uint64_t underflows() const override {
    return underflows_.load(std::memory_order_relaxed) + gRecoveredUnderruns.load(std::memory_order_relaxed) -
           underrunsAtOpen_;
  }
  bool streamFailed(std::string& message) const override {
    if (gStreamErrors.load(std::memory_order_acquire) == errorsAtOpen_) return false;
    message = gStreamErrorText;
    return true;
  }

 private:
  static int callback(void* out, void*, unsigned frames, double, RtAudioStreamStatus status, void* user) {
    auto* self = static_cast<RtDevice*>(user);
    if (status & RTAUDIO_OUTPUT_UNDERFLOW) self->underflows_.fetch_add(1, std::memory_order_relaxed);
    if (self->keepsRunning_ && !self->gate_.enter()) {
      std::memset(out, 0, size_t(frames) * 4);
      return 0;
    }
    self->pull_(static_cast<int16_t*>(out), int(frames), self->user_);
    if (self->keepsRunning_) self->gate_.leave();
    return 0;
  }

  static OpenResult fail(OpenResult r, const std::string& text, std::string& error) {
    error = text;
    return r;
  }

  RtAudio::DeviceInfo info(unsigned id) {
    try {
      return rt_->getDeviceInfo(id);
    } catch (const RtAudioError&) {
      return {};
    }
  }

  // Devices that can play stereo (PulseAudio also lists its monitors, which are inputs).
  std::vector<unsigned> outputIds() {
    CerrParked parked;
    std::vector<unsigned> ids;
    const unsigned n = rt_->getDeviceCount();
    for (unsigned i = 0; i < n; ++i) {
      const RtAudio::DeviceInfo d = info(i);
      if (d.probed && d.outputChannels >= 2) ids.push_back(i);
    }
    return ids;
  }

  OutputType type_;
  // JACK: the stream runs from open to close, and the gate says whether it plays.
  bool keepsRunning_;
  PullGate gate_;
  std::unique_ptr<RtAudio> rt_;
  Pull pull_ = nullptr;
  void* user_ = nullptr;
  int granted_ = 0;
  long bufferedFrames_ = 0;
  static constexpr int kPieceFrames = 512;
  std::atomic<uint64_t> underflows_{0};
  uint64_t errorsAtOpen_ = 0;
  uint64_t underrunsAtOpen_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> makeRtAudioDevice(OutputType type) {
  for (OutputType t : availableOutputTypes())
    if (t == type) return std::make_unique<RtDevice>(type);
  return nullptr;
}

std::unique_ptr<AudioOutput> AudioOutput::create(OutputType type) {
  auto device = makeRtAudioDevice(type);
  if (!device) return nullptr;
  return std::make_unique<AudioOutput>(type, std::move(device));
}

std::vector<OutputType> availableOutputTypes() {
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  std::vector<OutputType> types;
  for (OutputType t : {OutputType::Pulse, OutputType::Alsa, OutputType::Jack})
    for (RtAudio::Api a : apis)
      if (a == apiOf(t)) types.push_back(t);
  return types;
}

}  // namespace vortel
