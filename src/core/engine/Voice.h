#pragma once
// Playback state of one channel, as the sequencer keeps it between frames.
#include <cstdint>

#include "core/engine/LowPassFilter.h"
#include "core/song/Song.h"

namespace vortel {

/// A one-frame silent buffer: channels without audio point here, so reading never needs a
/// null check.
inline constexpr int16_t kSilentAudio[1] = {0};

/// Fade states: 0 silent, 1 sounding, 2..50 fading out after a gate closed.
constexpr int32_t kFadeSilent = 0;
constexpr int32_t kFadeOpen = 1;
constexpr int32_t kFadeStart = 2;
constexpr int32_t kFadeLast = 50;

/// Stop step of a channel whose trigger stop is -1 (never).
constexpr int32_t kNeverStop = 126;

struct ChannelVoice {
  // The sound taken at the last pattern set-up that named one.
  SlotIndex slot = kNoSample;
  uint8_t kind = skNone;
  uint16_t sampleRate = 44100;
  int32_t length = 0;       ///< frames the slot stated when the sound was taken
  int32_t sliceLength = 0;  ///< variator slice length for `length`
  /// Audio and the frames that may be read now: re-checked against the slot before every
  /// render call, so a slot cleared or shortened meanwhile is never read past its audio.
  const int16_t* data = kSilentAudio;
  int32_t readLength = 0;

  bool active = false;
  int32_t startStep = 0;  ///< 2 x triggerStart
  int32_t stopStep = kNeverStop;

  double position = 0.0;  ///< frames into the sample
  double baseRate = 0.0;  ///< frames per output frame
  double rate = 0.0;      ///< current rate (base, scratch glide or hold)

  int32_t fade = kFadeSilent;
  int32_t drive = 0;   ///< 0..63, 0 = no drive stage
  double gainL = 0.0;  ///< panorama gain x master factor
  double gainR = 0.0;
  bool bypass = true;  ///< filter not in the path
  TLowPassFilter filter;
};

}  // namespace vortel
