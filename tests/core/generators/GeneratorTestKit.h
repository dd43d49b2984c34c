#pragma once
// Patterns, patch audio and read-outs shared by the DRoX, SWooN and prerender tests.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/generators/drox/DroxEngine.h"
#include "core/generators/swoon/SwoonEngine.h"
#include "core/song/Records.h"
#include "core/song/Song.h"
#include "support/SampleFixtures.h"

namespace vortel::gentest {

/// Every frame `value`.
inline std::vector<int16_t> constantAudio(int frames, int16_t value) {
  return std::vector<int16_t>(static_cast<size_t>(frames), value);
}

/// Frame i holds step x i: read positions can be recovered from the output.
inline std::vector<int16_t> rampAudio(int frames, int step) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) out[size_t(i)] = int16_t(step * i);
  return out;
}

/// Deterministic decaying tone with noise, like a drum or bass patch.
inline std::vector<int16_t> patchAudio(int frames, uint32_t seed) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  uint32_t state = seed;
  const double period = 30.0 + double(seed % 90);
  for (int i = 0; i < frames; ++i) {
    state = state * 1664525u + 1013904223u;
    const double decay = 1.0 - double(i) / double(frames);
    const double tone = std::sin(6.283185307179586 * double(i) / period) * 14000.0 * decay;
    out[size_t(i)] = int16_t(std::lrint(tone) + int((state >> 8) % 4001) - 2000);
  }
  return out;
}

/// A patch sample in slot i at `rate`.
inline void putPatch(Project& p, int i, std::vector<int16_t> audio, uint16_t rate = 44100) {
  test::putSample(p, i, skPatch, std::move(audio), "patch");
  p.slots[i].rate = rate;
}

/// A generator slot naming `block`, without audio yet.
inline void putGeneratorSlot(Project& p, int i, TSampleKind kind, int block) {
  test::putSample(p, i, kind, {}, "pattern");
  p.slots[i].generatorSlot = block;
}

/// A DRoX block with the defaults, taken, no delay send and no overdrive: only what a test sets
/// sounds.
inline TDroxPattern quietDrox() {
  TDroxPattern d;
  DroxDefaultPattern(d);
  d.InUse = 1;
  d.DelaySend = 0;
  d.Distortion = 0;
  return d;
}

/// The SWooN counterpart of quietDrox.
inline TSwoonPattern quietSwoon() {
  TSwoonPattern w;
  SwoonDefaultPattern(w);
  w.InUse = 1;
  w.DelaySend = 0;
  return w;
}

/// A busy DRoX pattern on patches in slots 0..3: every track, drive, shuffle, pitches, delay.
inline TDroxPattern busyDrox(int tempo, int shuffle, uint32_t seed) {
  TDroxPattern d;
  DroxDefaultPattern(d);
  d.InUse = 1;
  d.Tempo = tempo;
  d.Shuffle = shuffle;
  d.DelaySteps = int32_t(seed % 6);
  d.DelaySend = 45;
  d.DelayFeedback = 0.55;
  d.Distortion = uint8_t(20 + seed % 30);
  for (int t = 0; t < kDroxTracks; ++t) {
    TDroxTrack& track = d.Tracks[t];
    track.Sample = int32_t((t + seed) % 4);
    track.Volume = 30 + 9 * t;
    track.Distort = uint8_t((t + seed) % 2);
    for (int s = 0; s < kDroxSteps; ++s) {
      const uint32_t h = (uint32_t(s) * 2654435761u) ^ (uint32_t(t) * 40503u) ^ seed;
      track.Steps[s] = h % 3 == 0 ? -1 : int32_t(h % 101);
      track.Pitch[s] = 0.5 + double(h % 13) / 8.0;
    }
  }
  return d;
}

/// A busy SWooN pattern on patches in slots 0..3: slides, legato, rests, detune, drive, delay.
inline TSwoonPattern busySwoon(int tempo, int shuffle, uint32_t seed) {
  TSwoonPattern w;
  SwoonDefaultPattern(w);
  w.InUse = 1;
  w.Tempo = tempo;
  w.Shuffle = shuffle;
  w.RubberCurve = 1.0 + double(seed % 5) / 4.0;
  w.DelaySteps = int32_t(1 + seed % 5);
  w.DelaySend = 35;
  w.DelayFeedback = 0.45;
  for (int c = 0; c < kSwoonChannels; ++c) {
    TSwoonChannel& ch = w.Channels[c];
    ch.Sample = int32_t((c + seed) % 4);
    ch.Volume = uint8_t(40 + 15 * c);
    ch.Detune = c % 2 == 0 ? 1.0 + double(10 + 20 * c) / 4000.0 : 1.0;
    ch.Distortion = c == 1 ? 0 : int32_t(10 * c + seed % 7);
    for (int s = 0; s < kSwoonSteps; ++s) {
      const uint32_t h = (uint32_t(s) * 2246822519u) ^ (uint32_t(c) * 3266489917u) ^ seed;
      ch.Notes[s] = h % 4 == 0 ? -1 : int32_t(24 + h % 30);
      ch.Velocities[s] = int32_t(20 + h % 81);
      ch.Rubber[s] = uint8_t(h % 3 == 0);
    }
  }
  return w;
}

/// Four patches of different lengths and rates in slots 0..3.
inline void putBusyPatches(Project& p) {
  putPatch(p, 0, patchAudio(9000, 1), 44100);
  putPatch(p, 1, patchAudio(30000, 2), 22050);
  putPatch(p, 2, patchAudio(16000, 3), 32000);
  putPatch(p, 3, patchAudio(70000, 4), 48000);
}

/// FNV-1a 64 over the bytes of the samples.
inline uint64_t fnv1a(const std::vector<int16_t>& samples) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int16_t s : samples) {
    const auto u = uint16_t(s);
    for (int b = 0; b < 2; ++b) {
      h ^= uint8_t(u >> (8 * b));
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

/// The two engines' calls under one set of names, for the tests that hold for both.
template <class Engine>
struct Generator;

template <>
struct Generator<TDroxEngine> {
  using Pattern = TDroxPattern;
  static Pattern busy(int tempo, int shuffle, uint32_t seed) { return busyDrox(tempo, shuffle, seed); }
  static void startPreview(TDroxEngine& e) { e.DroxStartPreview(); }
  static int16_t next(TDroxEngine& e) { return e.DroxNextSample(); }
  static void nextBlock(TDroxEngine& e, int16_t* out, int n) { e.DroxNextSamples(out, n); }
  static void previewFill(TDroxEngine& e, int16_t* out, int n) { e.DroxPreviewFill(out, n); }
  static void render(TDroxEngine& e, std::vector<int16_t>& data, int32_t& length) {
    e.RenderDroxPattern(data, length);
  }
};

template <>
struct Generator<TSwoonEngine> {
  using Pattern = TSwoonPattern;
  static Pattern busy(int tempo, int shuffle, uint32_t seed) { return busySwoon(tempo, shuffle, seed); }
  static void startPreview(TSwoonEngine& e) { e.SwoonStartPreview(); }
  static int16_t next(TSwoonEngine& e) { return e.SwoonNextSample(); }
  static void nextBlock(TSwoonEngine& e, int16_t* out, int n) { e.SwoonNextSamples(out, n); }
  static void previewFill(TSwoonEngine& e, int16_t* out, int n) { e.SwoonPreviewFill(out, n); }
  static void render(TSwoonEngine& e, std::vector<int16_t>& data, int32_t& length) {
    e.RenderSwoonPattern(data, length);
  }
};

/// `n` samples of the engine, one call per sample.
template <class Engine>
std::vector<int16_t> nextSamples(Engine& e, int n) {
  std::vector<int16_t> out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) out.push_back(Generator<Engine>::next(e));
  return out;
}

}  // namespace vortel::gentest
