#pragma once
// Fixed-layout records of a song. They are stored in song files and preset files byte for byte,
// so every field sits at a fixed offset; padding bytes are named members so that a loaded record
// is saved back unchanged. Little-endian host required.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/base/ShortString.h"

namespace vortel {

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

using SlotIndex = int32_t;
constexpr SlotIndex kNoSample = -1;

constexpr int kChannels = 12;
constexpr int kPairs = 6;
constexpr int kSteps = 32;
constexpr int kSixteenths = 16;
constexpr int kTicks = 128;
constexpr int kMaxPatterns = 1024;
constexpr int kSlots = 200;
constexpr int kGeneratorBlocks = 200;

/// Slice re-ordering of a loop sound (preset record of "Variator.dat").
struct TVariatorSettings {
  ShortString<64> name;
  uint8_t pad0[3];
  int32_t order[16];        ///< slice number 0..15 played at each sixteenth step
  int32_t sliceStarts[16];  ///< frame offset of each step's slice, computed at pattern set-up
  uint8_t flag;             ///< stored only
  uint8_t pad1[3];
};

/// Drive amount per tick (preset record of "Carve.dat").
struct TDistortionCurve {
  uint8_t amount[129];  ///< 0..63 per tick; entry 128 is stored only
  ShortString<64> name;
};

/// Resonant low-pass curve per tick.
struct TFilterCurve {
  uint8_t cutoff[129];
  uint8_t resonance[129];
  ShortString<64> name;
  uint8_t enabled;  ///< 1 = the channel runs through its low-pass filter
  uint8_t extra;    ///< stored only
};

/// Playhead moves of a stream sound (preset record of "Scratch.dat").
struct TScratchSettings {
  int32_t target[33];  ///< percent of the sample length per step, -1 = none; entry 32 stored only
  uint8_t pad0[4];
  double position[33];  ///< target position in frames, computed at pattern set-up
  ShortString<64> name;
  uint8_t pad1[7];
};

/// Per-step pan and the gains derived from it.
struct TPanoramaCurve {
  ShortString<64> name;
  uint8_t pad0[3];
  int32_t pan[33];  ///< 0 centre, negative left, positive right, +-128 hard
  double leftGain[33];
  double rightGain[33];
};

/// Per-step gate of a pair (preset record of "Gatemask.dat").
struct TGateMask {
  ShortString<64> name;
  uint8_t gate[32];  ///< non-zero = open
};

struct TChannel {
  int32_t sampleIndex;  ///< slot index, -1 = empty
  int8_t triggerStart;  ///< sixteenth step from which the channel sounds
  int8_t triggerStop;   ///< sixteenth step at which it falls silent, -1 = never
  uint8_t pad0[2];
  TVariatorSettings variator;
  TDistortionCurve distortion;
  TFilterCurve filter;
  uint8_t pad1;
  TScratchSettings scratch;
  TPanoramaCurve panorama;
  double pitch;    ///< playback-rate factor for stream and patch sounds
  int32_t volume;  ///< 0..100 percent
  uint8_t pad2[4];
};

struct TPair {
  TGateMask gateMask;
  uint8_t pad0[3];
  int32_t delaySend;  ///< percent of the pair's output sent into the delay
  int32_t mixMode;    ///< pair-mixer mode -1..7
  int32_t mixStartA;
  int32_t mixStartB;
  int32_t mixEndA;
  int32_t mixEndB;
};

struct TPattern {
  TChannel channels[kChannels];
  TPair pairs[kPairs];
  int32_t patternTempo;     ///< BPM; 0 or negative = song tempo
  uint8_t delayStepsLeft;   ///< sixteenths; 0 = fixed 256-frame delay
  uint8_t delayStepsRight;
  uint8_t pad0[2];
  double delayFeedback;

  /// A pattern is used when any channel names a sample.
  bool used() const {
    for (const TChannel& c : channels)
      if (c.sampleIndex >= 0) return true;
    return false;
  }
};

struct TDroxTrack {
  int32_t Steps[32];  ///< -1 = no hit, else velocity percent
  double Pitch[32];   ///< playback-rate factor per step
  uint8_t Distort;
  uint8_t pad0[3];
  int32_t Volume;  ///< percent, 50 = unity
  int32_t Sample;  ///< slot index, -1 = silent
  uint8_t pad1[4];
};

struct TDroxPattern {
  uint8_t InUse;
  uint8_t pad0[7];
  TDroxTrack Tracks[8];
  int32_t Tempo;
  int32_t Shuffle;
  double DelayFeedback;
  int32_t DelaySteps;
  int32_t DelaySend;
  uint8_t Distortion;
  uint8_t pad1[7];
};

struct TSwoonChannel {
  int32_t Notes[16];  ///< -1 = rest, else semitone (36 = the sample's own pitch)
  int32_t Velocities[16];
  int32_t Sample;  ///< slot index, -1 = silent
  uint8_t Rubber[16];
  uint8_t pad0[4];
  double Detune;
  uint8_t Volume;
  uint8_t pad1[3];
  int32_t Distortion;
};

struct TSwoonPattern {
  uint8_t InUse;
  uint8_t pad0[7];
  TSwoonChannel Channels[8];
  double RubberCurve;
  int32_t Tempo;
  int32_t Shuffle;
  double DelayFeedback;
  int32_t DelaySteps;
  int32_t DelaySend;
  uint8_t reserved;
  uint8_t pad1[7];
};

#define VORTEL_AT(T, field, off) static_assert(offsetof(T, field) == (off), #T "." #field)
#define VORTEL_SIZE(T, n)                                      \
  static_assert(sizeof(T) == (n), "size of " #T);              \
  static_assert(std::is_trivially_copyable_v<T>, #T " copyable"); \
  static_assert(std::is_standard_layout_v<T>, #T " layout")

VORTEL_SIZE(ShortString<64>, 65);
VORTEL_SIZE(TVariatorSettings, 200);
VORTEL_AT(TVariatorSettings, order, 68);
VORTEL_AT(TVariatorSettings, sliceStarts, 132);
VORTEL_AT(TVariatorSettings, flag, 196);
VORTEL_SIZE(TDistortionCurve, 194);
VORTEL_AT(TDistortionCurve, name, 129);
VORTEL_SIZE(TFilterCurve, 325);
VORTEL_AT(TFilterCurve, resonance, 129);
VORTEL_AT(TFilterCurve, name, 258);
VORTEL_AT(TFilterCurve, enabled, 323);
VORTEL_AT(TFilterCurve, extra, 324);
VORTEL_SIZE(TScratchSettings, 472);
VORTEL_AT(TScratchSettings, position, 136);
VORTEL_AT(TScratchSettings, name, 400);
VORTEL_SIZE(TPanoramaCurve, 728);
VORTEL_AT(TPanoramaCurve, pan, 68);
VORTEL_AT(TPanoramaCurve, leftGain, 200);
VORTEL_AT(TPanoramaCurve, rightGain, 464);
VORTEL_SIZE(TGateMask, 97);
VORTEL_AT(TGateMask, gate, 65);
VORTEL_SIZE(TChannel, 1944);
VORTEL_AT(TChannel, triggerStart, 4);
VORTEL_AT(TChannel, triggerStop, 5);
VORTEL_AT(TChannel, variator, 8);
VORTEL_AT(TChannel, distortion, 208);
VORTEL_AT(TChannel, filter, 402);
VORTEL_AT(TChannel, scratch, 728);
VORTEL_AT(TChannel, panorama, 1200);
VORTEL_AT(TChannel, pitch, 1928);
VORTEL_AT(TChannel, volume, 1936);
VORTEL_SIZE(TPair, 124);
VORTEL_AT(TPair, delaySend, 100);
VORTEL_AT(TPair, mixMode, 104);
VORTEL_AT(TPair, mixStartA, 108);
VORTEL_AT(TPair, mixStartB, 112);
VORTEL_AT(TPair, mixEndA, 116);
VORTEL_AT(TPair, mixEndB, 120);
VORTEL_SIZE(TPattern, 24088);
VORTEL_AT(TPattern, pairs, 23328);
VORTEL_AT(TPattern, patternTempo, 24072);
VORTEL_AT(TPattern, delayStepsLeft, 24076);
VORTEL_AT(TPattern, delayStepsRight, 24077);
VORTEL_AT(TPattern, delayFeedback, 24080);
VORTEL_SIZE(TDroxTrack, 400);
VORTEL_AT(TDroxTrack, Pitch, 128);
VORTEL_AT(TDroxTrack, Distort, 384);
VORTEL_AT(TDroxTrack, Volume, 388);
VORTEL_AT(TDroxTrack, Sample, 392);
VORTEL_SIZE(TDroxPattern, 3240);
VORTEL_AT(TDroxPattern, Tracks, 8);
VORTEL_AT(TDroxPattern, Tempo, 3208);
VORTEL_AT(TDroxPattern, Shuffle, 3212);
VORTEL_AT(TDroxPattern, DelayFeedback, 3216);
VORTEL_AT(TDroxPattern, DelaySteps, 3224);
VORTEL_AT(TDroxPattern, DelaySend, 3228);
VORTEL_AT(TDroxPattern, Distortion, 3232);
VORTEL_SIZE(TSwoonChannel, 168);
VORTEL_AT(TSwoonChannel, Velocities, 64);
VORTEL_AT(TSwoonChannel, Sample, 128);
VORTEL_AT(TSwoonChannel, Rubber, 132);
VORTEL_AT(TSwoonChannel, Detune, 152);
VORTEL_AT(TSwoonChannel, Volume, 160);
VORTEL_AT(TSwoonChannel, Distortion, 164);
VORTEL_SIZE(TSwoonPattern, 1392);
VORTEL_AT(TSwoonPattern, Channels, 8);
VORTEL_AT(TSwoonPattern, RubberCurve, 1352);
VORTEL_AT(TSwoonPattern, Tempo, 1360);
VORTEL_AT(TSwoonPattern, Shuffle, 1364);
VORTEL_AT(TSwoonPattern, DelayFeedback, 1368);
VORTEL_AT(TSwoonPattern, DelaySteps, 1376);
VORTEL_AT(TSwoonPattern, DelaySend, 1380);
VORTEL_AT(TSwoonPattern, reserved, 1384);

#undef VORTEL_AT
#undef VORTEL_SIZE

// Defaults of each block, as a new pattern and the preset editors use them.
void defaultVariator(TVariatorSettings& v);
void defaultDistortion(TDistortionCurve& d);
void defaultFilter(TFilterCurve& f);
void defaultScratch(TScratchSettings& s);
void defaultPanorama(TPanoramaCurve& p);
void defaultGateMask(TGateMask& g);
/// Pan law: x = 1 - |a|/128; both gains 1.0, then the side away from the pan becomes x.
void panGains(int32_t pan, double& left, double& right);

/// Writes the defaults into a DRoX block; this also marks it free.
void DroxDefaultPattern(TDroxPattern& p);
/// Writes the defaults into a SWooN block (all 8 channels); this also marks it free.
void SwoonDefaultPattern(TSwoonPattern& p);

}  // namespace vortel
