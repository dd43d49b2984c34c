#pragma once
// Songs built in code for the engine tests and benchmarks: deterministic audio, small helpers to
// fill pattern records, and the two benchmark songs.
#include <cstdint>
#include <vector>

#include "core/engine/Sequencer.h"
#include "core/song/Song.h"

namespace vortel::enginetest {

/// Deterministic pseudo-random 16-bit audio with a tonal part, `frames` long.
std::vector<int16_t> noiseAudio(int frames, uint32_t seed, int amplitude);
/// Every frame `value`.
std::vector<int16_t> constantAudio(int frames, int16_t value);
/// Frame i holds i (mod 32768): positions can be read back from the output.
std::vector<int16_t> rampAudio(int frames);

/// Puts audio into slot `index` as a song sample of `kind`.
void putSample(Project& p, int index, uint8_t kind, std::vector<int16_t> audio,
               uint16_t rate = 44100);

/// A new song (patterns 0..31, tempo 120, no samples).
void newSong(Project& p);

/// Pattern `pattern`'s channel `c`, with sample `slot`, volume 100.
TChannel& useSample(Project& p, int pattern, int c, int slot);

/// Sets every step's pan of a channel (and the stored gains, by the pan law).
void setPan(TChannel& ch, int step, int pan);

/// FNV-1a 64 over the bytes of the frames.
uint64_t fnv1a(const std::vector<int16_t>& frames);

/// `frames` frames rendered one at a time with renderFrame (interleaved).
std::vector<int16_t> renderFrames(Sequencer& s, int frames);
/// The same with renderBlock in blocks of `block` frames.
std::vector<int16_t> renderBlocks(Sequencer& s, int frames, int block);

/// Every channel busy: loop and stream sounds, drive curves, enabled filter sweeps, per-step
/// panning, gate masks, variator orders, scratch moves, delay sends and all pair-mixer modes,
/// over `patterns` patterns (at least 1) that differ from each other.
void buildStressSong(Project& p, int patterns);
/// Twelve channels of loop and stream sounds at varied pitches, no effects.
void buildPlainSong(Project& p, int patterns);

}  // namespace vortel::enginetest
