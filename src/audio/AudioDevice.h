#pragma once
// A sound device that pulls 16-bit stereo 44100 Hz frames on its own thread. The real one runs
// on RtAudio; tests use a device that pulls the way each back-end does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Status.h"

namespace vortel {

/// Output types, numbered as the settings store them (`DeviceType`).
enum class OutputType : int {
  Pulse = 0,  ///< double-buffer output: two blocks queued
  Alsa = 1,   ///< block-queue output: three blocks queued
  Jack = 2,   ///< JACK: the server imposes its own period
};

/// Texts of the back-end types, as the settings dialog lists them.
const char* outputTypeName(OutputType t);

/// The first entry of every device list: the back-end's default output.
extern const char* const kPrimaryDeviceName;  // "Recommended (primary) sound device"
extern const char* const kDeviceBusyQuestion;
extern const char* const kNoDeviceMessage;  // "Error : no valid sound playback device was opened or selected..."

class AudioDevice {
 public:
  /// Called on the device's thread for every buffer: fill `frames` interleaved stereo frames.
  /// Must not block, allocate, do I/O or throw.
  using Pull = void (*)(int16_t* out, int frames, void* user);

  enum class OpenResult { Opened, Busy, NoDevice, Failed };

  virtual ~AudioDevice() = default;
  /// Device names; position 0 is the default output.
  virtual std::vector<std::string> devices() = 0;
  /// Opens list position `device` asking for buffers of `frames` frames, `buffers` of them.
  virtual OpenResult open(int device, int frames, int buffers, Pull pull, void* user, std::string& error) = 0;
  /// The buffer size the device granted (frames).
  virtual int grantedFrames() const = 0;
  /// Latency of the opened stream in frames, as far as the back-end tells.
  virtual long latencyFrames() const = 0;
  virtual bool start(std::string& error) = 0;
  /// Stops pulling; returns once the pull function has finished. Thread: not the device's.
  virtual void stop() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual bool isRunning() const = 0;
  /// Buffers the back-end reported as played late (output underflow), since opening.
  virtual uint64_t underflows() const = 0;
  /// True when the back-end reported a failure while streaming (e.g. the sound server went
  /// away); `message` says what. Thread: any.
  virtual bool streamFailed(std::string& message) const = 0;
};

/// An RtAudio device of the given type (null when RtAudio was built without that back-end).
std::unique_ptr<AudioDevice> makeRtAudioDevice(OutputType type);
/// The types this build can offer.
std::vector<OutputType> availableOutputTypes();

}  // namespace vortel
