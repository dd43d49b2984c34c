#pragma once
// The sound of a sample preview: the sample played at 44100 Hz as stereo frames, stepping through
// the source by rate / 44100 frames per output frame.
//
// Thread: any. Allocates: the result.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortel {

/// The longest preview made, in output frames (five minutes): a sample at a tiny rate would
/// otherwise stretch to hundreds of gigabytes. Longer previews play their first part.
constexpr size_t kMaxPreviewFrames = size_t(44100) * 300;

/// Interleaved stereo frames of `frames` source frames at `rate` Hz (mono, or interleaved
/// left/right when `channels` is 2). n = round(frames / step) output frames with
/// step = rate / 44100, capped at kMaxPreviewFrames; frame i takes the source frame at the
/// rounded position reached by adding step i times from 0 (halves to even), never past the
/// last one. Empty for rate 0 or no frames.
std::vector<int16_t> PreviewFrames(const int16_t* source, size_t frames, int channels, uint32_t rate);

}  // namespace vortel
