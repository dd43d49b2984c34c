/*
 * Resamples a 16-bit sample to 44100 Hz stereo by picking the nearest source frame, and copies
 * mono frames into both channels.
 */
#include "core/bank/SamplePreview.h"

#include <algorithm>

#include "core/base/Numbers.h"

namespace vortel {

std::vector<int16_t> PreviewFrames(const int16_t* source, size_t frames, int channels, uint32_t rate) {
  if (rate == 0 || frames == 0 || !source) return {};
  const double step = double(rate) / 44100.0;
  const double wanted = double(frames) / step;
  // The cap is tested on the double before conversion, so a huge ratio never overflows size_t. For
  // example, 1000 frames at 22050 Hz give step 0.5 and 2000 output frames.
  const size_t n = wanted >= double(kMaxPreviewFrames) ? kMaxPreviewFrames : size_t(roundHalfEven(wanted));
  const bool stereo = channels == 2;
  std::vector<int16_t> out(n * 2);
  double position = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const size_t index = std::min(size_t(roundHalfEven(position)), frames - 1);
    out[2 * i] = stereo ? source[2 * index] : source[index];
    out[2 * i + 1] = stereo ? source[2 * index + 1] : source[index];
    position += step;
  }
  return out;
}

}  // namespace vortel
