/*
 * Renders audio offline by calling the sequencer's renderBlock in chunks. Pattern and song renders
 * stream frames, folded to mono unless stereo is asked for, into a WavFileSink: it writes a blank
 * header, then the frames, then the real header, and commits. Bounces collect one measure in
 * memory and store it in new sample slots. Each entry point holds a SequencerStateGuard, so mode,
 * play pattern and next pattern come back on every return.
 */
#include "core/render/OfflineRender.h"

#include <emmintrin.h>

#include <algorithm>
#include <vector>

#include "core/bank/SoundBank.h"
#include "core/base/FileIO.h"
#include "core/base/Numbers.h"
#include "core/engine/SongBound.h"
#include "core/wav/WavWriter.h"

namespace vortel {

const char* const kPatternFileFailedMessage = "Error: output file could not be created...";
const char* const kSongFileFailedMessage = "Error creating outputfile. Are you writing to a CD-Rom ?";
const char* const kRenderCancelledMessage = "The render was cancelled; no file was written.";

std::string RenderBoundMessage(int64_t frames) {
  return SongBoundMessage(frames) + " Rendering stopped; no file was written.";
}

namespace {

// The chunk buffers hold 2 x 4096 int16 values, one interleaved stereo frame per pair.
constexpr int kChunkFrames = 4096;
/// The most frames one WAV-file can hold.
constexpr int64_t kWavCapacityFrames = int64_t(kMaxWavDataBytes / 4);

bool cancelled(const RenderOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

// Keeps the sequencer's editing state for the duration of a render and restores it.
class SequencerStateGuard {
 public:
  explicit SequencerStateGuard(Sequencer& s)
      : s_(s), mode_(s.sequencerMode()), play_(s.playPattern()), next_(s.nextPattern()) {}
  // Runs on every return path, including cancels and errors.
  ~SequencerStateGuard() {
    s_.setSequencerMode(mode_);
    s_.setPlayPattern(play_);
    s_.setNextPattern(next_);
  }

 private:
  Sequencer& s_;
  bool mode_;
  int play_, next_;
};

// Renders `frames` frames and throws them away.
void discardFrames(Sequencer& seq, int64_t frames) {
  std::vector<int16_t> buf(size_t(kChunkFrames) * 2);
  while (frames > 0) {
    // A discard of 10000 frames goes as chunks of 4096, 4096 and 1808.
    const int n = int(std::min<int64_t>(frames, kChunkFrames));
    seq.renderBlock(buf.data(), n);
    frames -= n;
  }
}

// MonoFold of every frame; four frames at a time: l + r in 32 bits, then round((l + r) / 2) with
// halves to even as (s + (floor(s / 2) & 1)) >> 1, written to both halves of the frame.
void foldInPlace(int16_t* frames, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    // Four interleaved frames are eight int16 values, exactly one 128-bit load.
    __m128i* p = reinterpret_cast<__m128i*>(frames + 2 * i);
    // Multiplying by 1 and adding neighbouring pairs gives l + r of each frame in a 32-bit lane,
    // so 32767 + 32767 does not overflow.
    const __m128i s = _mm_madd_epi16(_mm_loadu_si128(p), _mm_set1_epi16(1));
    // Worked values: s = 3 gives (3 + 1) >> 1 = 2, s = 5 gives (5 + 0) >> 1 = 2, and s = -1 gives
    // (-1 + 1) >> 1 = 0, the same as MonoFold.
    const __m128i m = _mm_srai_epi32(_mm_add_epi32(s, _mm_and_si128(_mm_srai_epi32(s, 1), _mm_set1_epi32(1))), 1);
    // The low 16 bits fill the left half and the shifted copy the right, so each frame holds the
    // fold twice.
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(m, _mm_set1_epi32(0xffff)), _mm_slli_epi32(m, 16)));
  }
  // The 0 to 3 leftover frames go through MonoFold.
  for (; i < count; ++i) {
    const int16_t m = MonoFold(frames[2 * i], frames[2 * i + 1]);
    frames[2 * i] = frames[2 * i + 1] = m;
  }
}

// Streams rendered frames into a WAV-file that replaces its target only when complete.
class WavFileSink {
 public:
  bool open(const std::string& path, bool headerless = false) {
    // Headerless mode reserves 0 bytes, so the blank write below writes nothing and finish skips
    // the header.
    header_ = headerless ? 0 : kWavHeaderSize;
    const uint8_t blank[kWavHeaderSize] = {};
    return w_.open(path) && w_.write(blank, header_);
  }
  bool write(const int16_t* frames, int count) { return w_.write(frames, size_t(count) * 4); }
  Status finish() {
    // The reserved header is subtracted, so this is the byte count of the frames in either mode.
    const uint64_t data = w_.written() - header_;
    if (data > kMaxWavDataBytes) return Status::error(kWaveTooLargeMessage);
    const auto header = MakeWavHeader(2, 44100, uint32_t(data));
    // The header replaces the blank one only once the data length is known, and commit runs only
    // after that.
    if ((header_ && !w_.writeAt(0, header.data(), header.size())) || !w_.commit())
      return Status::error(ioErrorText(kWaveWriteErrorPrefix));
    return Status::success();
  }

 private:
  SafeFileWriter w_;
  size_t header_ = kWavHeaderSize;
};

// The edit pattern as the play and next pattern, loop mode, timing from that pattern, delay lines
// cleared, playback started there, one measure rendered and dropped.
void prepareMeasure(Sequencer& seq, int pattern) {
  seq.setSequencerMode(false);
  seq.setPlayPattern(pattern);
  seq.setNextPattern(pattern);
  // Timing is updated before the discard because the discard length is read from it.
  seq.updateTiming();
  seq.clearDelays();
  seq.clearStopFlag();
  seq.startPlayback(pattern);
  discardFrames(seq, seq.timing().samplesPerPattern);
}

}  // namespace

Status RenderPatternToWav(Sequencer& seq, int pattern, const std::string& path,
                          const RenderOptions& options) {
  WavFileSink sink;
  if (!sink.open(path)) return Status::error(kPatternFileFailedMessage);
  SequencerStateGuard guard(seq);
  prepareMeasure(seq, pattern);
  std::vector<int16_t> buf(size_t(kChunkFrames) * 2);
  for (int64_t left = seq.timing().samplesPerPattern; left > 0;) {
    const int n = int(std::min<int64_t>(left, kChunkFrames));
    // Checked before each chunk, so a cancel is seen within one 4096-frame chunk.
    if (cancelled(options)) return Status::error(kRenderCancelledMessage);
    seq.renderBlock(buf.data(), n);
    if (!options.stereo) foldInPlace(buf.data(), n);
    if (!sink.write(buf.data(), n)) break;
    left -= n;
  }
  return sink.finish();
}

Status RenderSongToWav(Sequencer& seq, const std::string& path, int blockBytes,
                       const RenderProgress& progress, const RenderOptions& options) {
  WavFileSink sink;
  if (!sink.open(path, options.headerless)) return Status::error(kSongFileFailedMessage);
  SequencerStateGuard guard(seq);
  if (progress) progress(0);
  seq.setSequencerMode(true);
  seq.setPlayPattern(0);
  seq.setNextPattern(1);
  seq.clearStopFlag();
  seq.clearDelays();
  seq.startPlayback(0);
  // The minimum of 1 keeps the progress division finite when the song end is 0.
  const int songEnd = std::max(1, seq.songEnd());
  const int64_t bound = SongFrameBound(seq);
  // Buffer setting 1 gives BlockBytes 24576, which is 6144 frames per block.
  const int frames = blockBytes / 4;
  std::vector<int16_t> block(size_t(frames) * 2);
  bool ok = true;
  // An early return drops the sink, which removes the partial file.
  for (int64_t rendered = 0; !seq.stopFlag() && ok; rendered += frames) {
    // The loop tests the stop flag only before a block, so the block in which the song ends is
    // written whole.
    if (cancelled(options)) return Status::error(kRenderCancelledMessage);
    if (rendered >= bound) return Status::error(RenderBoundMessage(rendered));
    // Tested before rendering, with the next block counted, so the file never grows past what a
    // WAV header can describe.
    if (rendered + frames > kWavCapacityFrames) return Status::error(kWaveTooLargeMessage);
    seq.renderBlock(block.data(), frames);
    if (!options.stereo) foldInPlace(block.data(), frames);
    ok = sink.write(block.data(), frames);
    // With a song end of 8 and play pattern 3, 100 / 8 x 3 = 37.5, which rounds to 38.
    if (progress) progress(int(roundHalfEven(100.0 / songEnd * seq.playPattern())));
  }
  // Clears the flag this render raised before the guard restores the patterns.
  seq.clearStopFlag();
  return sink.finish();
}

// Pattern 0 is offered as "Bounced pattern 1".
std::string DefaultBounceName(int pattern) { return "Bounced pattern " + std::to_string(pattern + 1); }

BounceResult BouncePattern(Project& p, Sequencer& seq, int pattern, const std::string& name, bool stereo) {
  BounceResult result;
  result.left = FirstFreeSlot(p.slots);
  // Returning here changes no slot.
  if (result.left < 0) {
    result.status = Status::error(SampleLimitMessage(true));
    return result;
  }
  auto initSlot = [&](int i, const std::string& slotName) {
    TSampleSlot& t = p.slots[i];
    // The slot is reset to defaults before its fields are set, so nothing of an earlier sample
    // remains.
    t = {};
    t.inUse = 1;
    t.isInternal = 0;
    t.rate = 44100;
    t.kind = skLoop;
    t.generatorSlot = -1;
    t.rendered = 0;
    t.createdHere = 1;
    t.loadedWord = 1;
    t.name = slotName.substr(0, kNameChars);
  };
  // The left slot is initialised, with inUse set, before the right one is searched for.
  initSlot(result.left, name);
  if (stereo) {
    result.right = FirstFreeSlot(p.slots);
    if (result.right < 0) {
      result.status = Status::notice(SampleLimitMessage(true));
      // Falling back to mono keeps the plain name on the left slot and renders the fold.
      stereo = false;
    } else {
      initSlot(result.right, name + " (R)");
      // The left loop gets " (L)" only when the right slot exists; both names are cut to
      // kNameChars.
      p.slots[result.left].name = (name + " (L)").substr(0, kNameChars);
    }
  }

  SequencerStateGuard guard(seq);
  prepareMeasure(seq, pattern);
  // Read after prepareMeasure, so this is the length from the updated timing.
  const int frames = int(seq.timing().samplesPerPattern);
  std::vector<int16_t> left(static_cast<size_t>(frames));
  std::vector<int16_t> right(stereo ? static_cast<size_t>(frames) : 0);
  std::vector<int16_t> buf(size_t(kChunkFrames) * 2);
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kChunkFrames);
    seq.renderBlock(buf.data(), n);
    for (int i = 0; i < n; ++i) {
      if (stereo) {
        left[size_t(done + i)] = buf[size_t(2 * i)];
        right[size_t(done + i)] = buf[size_t(2 * i + 1)];
      } else {
        left[size_t(done + i)] = MonoFold(buf[size_t(2 * i)], buf[size_t(2 * i + 1)]);
      }
    }
    done += n;
  }
  auto store = [&](int slot, std::vector<int16_t>& audio) {
    // Each loop is normalised on its own, so the left and right loops of a stereo bounce may be
    // scaled differently.
    NormalizeSamples(audio.data(), audio.size());
    p.slots[slot].length = frames;
    p.slots[slot].data = std::move(audio);
  };
  store(result.left, left);
  if (stereo) store(result.right, right);
  p.song.changed = true;
  return result;
}

}  // namespace vortel
