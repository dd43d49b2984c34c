/*
 * Builds deterministic test material for the engine tests. A small linear congruential generator
 * feeds noiseAudio, and putSample installs audio into a project slot. The song builders fill the
 * channels and pairs of each used pattern from fixed formulas and a fixed seed, so two builds of
 * the same song give identical projects. Each builder calls newSong and allocatePatterns before it
 * touches a pattern. The render helpers drive a Sequencer either frame by frame or in blocks and
 * interleave left and right, so tests can compare the two paths or hash the result with fnv1a.
 */
#include "EngineSongs.h"

#include <cmath>
#include <cstring>

#include "core/song/SampleTable.h"

namespace vortel::enginetest {

namespace {

// Generator modulo 2^32 through unsigned wraparound; next drops the low 8 bits, which have the
// shortest periods in such a generator.
struct Lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Inclusive range: range(-9000, 9000) takes next() % 18001 and adds -9000; hi must not be below
  // lo.
  int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

}  // namespace

std::vector<int16_t> noiseAudio(int frames, uint32_t seed, int amplitude) {
  Lcg rng{seed};
  std::vector<int16_t> out(static_cast<size_t>(frames));
  // Tone period is 40 to 239 frames, chosen by the seed, so slots differ in pitch as well as in
  // noise.
  const double period = 40.0 + double(seed % 200);
  for (int i = 0; i < frames; ++i) {
    // Tone peaks at 0.7 of amplitude and noise at 0.3 (integer division truncates), so for the
    // amplitudes used here (at most 20000) the sum fits int16.
    const double tone = std::sin(2.0 * 3.14159265358979 * double(i) / period) * amplitude * 0.7;
    const int noise = rng.range(-amplitude, amplitude) * 3 / 10;
    out[size_t(i)] = int16_t(std::lrint(tone) + noise);
  }
  return out;
}

std::vector<int16_t> constantAudio(int frames, int16_t value) {
  return std::vector<int16_t>(size_t(frames), value);
}

std::vector<int16_t> rampAudio(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  // Wraps at 32768 so every value fits int16; frame p reads back as p mod 32768.
  for (int i = 0; i < frames; ++i) out[size_t(i)] = int16_t(i % 32768);
  return out;
}

void putSample(Project& p, int index, uint8_t kind, std::vector<int16_t> audio, uint16_t rate) {
  TSampleSlot& s = p.slots[index];
  // Resetting the slot first means nothing from an earlier sample survives; length is taken from
  // the audio before it is moved in.
  s = TSampleSlot{};
  s.inUse = 1;
  s.kind = kind;
  s.rate = rate;
  s.length = int32_t(audio.size());
  s.data = std::move(audio);
  s.name = "test";
}

void newSong(Project& p) { p.newSong(); }

TChannel& useSample(Project& p, int pattern, int c, int slot) {
  // Patterns are held by pointer, so the pattern must already be allocated by newSong or
  // allocatePatterns.
  TChannel& ch = p.song.patterns[size_t(pattern)]->channels[c];
  ch.sampleIndex = slot;
  ch.volume = 100;
  return ch;
}

void setPan(TChannel& ch, int step, int pan) {
  // Only one step is set; its left and right gains are recomputed with panGains so the stored
  // gains match the pan.
  ch.panorama.pan[step] = pan;
  panGains(pan, ch.panorama.leftGain[step], ch.panorama.rightGain[step]);
}

uint64_t fnv1a(const std::vector<int16_t>& frames) {
  uint64_t h = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(frames.data());
  // Hashes raw bytes, so the result depends on the host's byte order of int16.
  for (size_t i = 0; i < frames.size() * sizeof(int16_t); ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<int16_t> renderFrames(Sequencer& s, int frames) {
  // Left goes to even indexes and right to odd ones.
  std::vector<int16_t> out(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const StereoFrame f = s.renderFrame();
    out[size_t(2 * i)] = f.left;
    out[size_t(2 * i + 1)] = f.right;
  }
  return out;
}

std::vector<int16_t> renderBlocks(Sequencer& s, int frames, int block) {
  std::vector<int16_t> out(size_t(frames) * 2);
  for (int done = 0; done < frames;) {
    // The last block is cut to what remains: 2500 frames in blocks of 1000 render 1000, 1000, 500.
    const int n = std::min(block, frames - done);
    s.renderBlock(out.data() + 2 * done, n);
    done += n;
  }
  return out;
}

namespace {

// Slots of the benchmark songs: 0..5 loops, 6..11 streams (varied rates).
void putBenchSamples(Project& p) {
  // Slots 0..5 are skLoop, except slots 2 and 5, which are skDroxPattern; lengths run 60000 to
  // 105000.
  for (int i = 0; i < 6; ++i)
    putSample(p, i, i % 3 == 2 ? skDroxPattern : skLoop, noiseAudio(60000 + 9000 * i, 11u + i, 9000));
  const uint16_t rates[] = {44100, 22050, 48000, 32000, 44100, 11025};
  // Slots 6..11 alternate skStream (even i) and skPatch (odd i), 150000 to 250000 frames at the
  // rates above.
  for (int i = 0; i < 6; ++i)
    putSample(p, 6 + i, i % 2 ? skPatch : skStream, noiseAudio(150000 + 20000 * i, 101u + i, 9000),
              rates[i]);
}

}  // namespace

void buildStressSong(Project& p, int patterns) {
  newSong(p);
  if (patterns < 1) patterns = 1;
  // At least 31 patterns, and always 16 beyond those filled.
  p.allocatePatterns(std::max(31, patterns + 16));
  putBenchSamples(p);
  p.song.tempo = 128;
  p.song.masterVolume = 90;
  Lcg rng{12345};
  for (int n = 0; n < patterns; ++n) {
    TPattern& pat = *p.song.patterns[size_t(n)];
    pat.delayStepsLeft = uint8_t(n % 5);
    pat.delayStepsRight = uint8_t(3 + n % 3);
    pat.delayFeedback = 0.55;
    for (int c = 0; c < kChannels; ++c) {
      const bool loop = c % 2 == 0;
      // Even channels take a loop slot and odd ones a stream slot, rotated by channel pair and
      // pattern: pattern 1, channel 3 uses 6 + (1 + 1) % 6 = 8.
      TChannel& ch = useSample(p, n, c, loop ? (c / 2 + n) % 6 : 6 + (c / 2 + n) % 6);
      ch.volume = rng.range(60, 100);
      // Loops keep pitch 1.0; the others get 0.6 to 1.6 in steps of 0.1.
      ch.pitch = loop ? 1.0 : 0.6 + 0.1 * double(rng.range(0, 10));
      if (c == 3) {
        ch.triggerStart = 2;
        ch.triggerStop = 14;
      }
      for (int t = 0; t < 129; ++t) {
        // Drive is 0 on every fourth group of 8 steps (shifted by channel), otherwise a curve
        // 0..63; cutoff runs 30..127 and resonance 0..99.
        ch.distortion.amount[t] = uint8_t((t / 8 + c) % 4 == 0 ? 0 : (t * 3 + c * 5) % 64);
        ch.filter.cutoff[t] = uint8_t(30 + (t * 7 + c * 13) % 98);
        ch.filter.resonance[t] = uint8_t((t * 5 + c * 3) % 100);
      }
      ch.filter.enabled = 1;
      // Pan values run from -128 to 128.
      for (int s = 0; s < 33; ++s) setPan(ch, s, ((s * 37 + c * 11) % 257) - 128);
      for (int i = 0; i < 16; ++i) ch.variator.order[i] = rng.range(0, 15);
      if (!loop)
        for (int s = 0; s < 32; ++s)
          ch.scratch.target[s] = (s + c) % 6 < 2 ? rng.range(0, 100) : -1;
    }
    for (int q = 0; q < kPairs; ++q) {
      TPair& pair = pat.pairs[q];
      pair.delaySend = 20 + 10 * ((q + n) % 5);
      // Cycles through every mode from -1 to 7 across pairs and patterns.
      pair.mixMode = (q + n) % 9 - 1;  // -1..7
      pair.mixStartA = 10;
      pair.mixEndA = 90;
      pair.mixStartB = 100;
      pair.mixEndB = 30;
      // The gate is closed on the steps where (s + q) % 7 == 3.
      for (int s = 0; s < 32; ++s) pair.gateMask.gate[s] = uint8_t((s + q) % 7 == 3 ? 0 : 1);
    }
  }
}

void buildPlainSong(Project& p, int patterns) {
  newSong(p);
  if (patterns < 1) patterns = 1;
  p.allocatePatterns(std::max(31, patterns + 16));
  putBenchSamples(p);
  p.song.tempo = 125;
  for (int n = 0; n < patterns; ++n) {
    for (int c = 0; c < kChannels; ++c) {
      const bool loop = c % 2 == 0;
      TChannel& ch = useSample(p, n, c, loop ? (c / 2 + n) % 6 : 6 + (c / 2 + n) % 6);
      ch.volume = 70 + c;
      // Stream pitch rises with the channel: channel 3 gets 0.5 + 0.375 = 0.875.
      ch.pitch = loop ? 1.0 : 0.5 + 0.125 * double(c);
    }
  }
}

}  // namespace vortel::enginetest
