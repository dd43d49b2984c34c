// Checks that a capture of the sound server (raw s16le stereo) taken while the desktop program
// played part of a song holds exactly the song's rendered frames: the two are aligned on their
// first sounding frame (the capture starts with the silence the output is primed with), then
// every frame up to the capture's last sounding one must equal the render, and at least the
// given number of seconds must have been compared.
// Usage: desktop_compare CAPTURE.raw RENDER.wav MIN_SECONDS
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

long firstSounding(const std::vector<short>& f) {
  for (size_t i = 0; i + 1 < f.size(); i += 2)
    if (f[i] || f[i + 1]) return long(i / 2);
  return -1;
}

long lastSounding(const std::vector<short>& f) {
  for (size_t i = f.size(); i >= 2; i -= 2)
    if (f[i - 2] || f[i - 1]) return long(i / 2 - 1);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: desktop_compare CAPTURE.raw RENDER.wav MIN_SECONDS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<short> cap(bytes.size() / 4 * 2);
  std::copy_n(reinterpret_cast<const short*>(bytes.data()), cap.size(), cap.data());
  SF_INFO info{};
  SNDFILE* f = sf_open(argv[2], SFM_READ, &info);
  if (!f || info.channels != 2) {
    std::fprintf(stderr, "cannot read %s as a stereo WAV\n", argv[2]);
    return 2;
  }
  std::vector<short> ren(size_t(info.frames) * 2);
  sf_read_short(f, ren.data(), sf_count_t(ren.size()));
  sf_close(f);
  const long minFrames = long(std::atof(argv[3]) * 44100);

  const long r0 = firstSounding(ren), c0 = firstSounding(cap), c1 = lastSounding(cap);
  if (r0 < 0) {
    std::fprintf(stderr, "the render is silent\n");
    return 1;
  }
  if (c0 < 0) {
    std::fprintf(stderr, "the capture is silent (%zu frames)\n", cap.size() / 2);
    return 1;
  }
  const long offset = c0 - r0;
  const long last = std::min(c1 - offset, long(ren.size() / 2) - 1);
  const long compared = last - r0 + 1;
  long mismatches = 0, first = -1;
  for (long i = r0; i <= last; ++i)
    for (int c = 0; c < 2; ++c)
      if (ren[size_t(i) * 2 + c] != cap[size_t(i + offset) * 2 + c]) {
        if (first < 0) first = i;
        ++mismatches;
      }
  std::printf("capture: %ld frames of silence first, %ld frames (%.2f s) compared with the render, %ld differ",
              c0, compared, compared / 44100.0, mismatches);
  if (first >= 0) std::printf(" (first at render frame %ld)", first);
  std::printf("\n");
  if (compared < minFrames) {
    std::fprintf(stderr, "fewer than %s seconds of the song were heard\n", argv[3]);
    return 1;
  }
  return mismatches ? 1 : 0;
}
