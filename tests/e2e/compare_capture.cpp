// Checks that a capture of the sound server (raw s16le stereo, or a float WAV-file as a JACK
// recorder writes it, scaled by 32768) holds exactly the frames of a rendered WAV-file: the two
// are aligned on their first sounding frame (the capture starts with the silence the output is
// primed with), then every frame from there to the render's last sounding frame must be equal.
// With MIN_SECONDS the capture may hold only the start of the song (playback stopped early):
// frames are compared up to the capture's last sounding one, at least MIN_SECONDS of them.
// With COMPARE_MISSED_START=N in the environment the capture may miss up to N frames of the song's
// start (a recorder that is connected to the player only after its first periods): the capture's
// first frames where both channels sound are looked for among the render's first N + 1 positions.
// A capture that differs is walked once more, skipping the silence a sound server plays in place
// of a late buffer: it tells whether anything else differs, and with COMPARE_LOCATE=F where render
// frame F was heard all the same.
// Usage: compare_capture CAPTURE RENDER.wav [MIN_SECONDS]
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// Runs of at least 32 frames of digital silence between the first and the last sounding frame:
// where a sound server played nothing because a buffer came late.
long silentGaps(const std::vector<short>& f) {
  const long first = firstSounding(f), last = lastSounding(f);
  long gaps = 0, run = 0;
  for (long i = first; first >= 0 && i <= last; ++i) {
    run = f[size_t(i) * 2] || f[size_t(i) * 2 + 1] ? 0 : run + 1;
    if (run == 32) ++gaps;
  }
  return gaps;
}

// The capture walked against the render from render frame `from` at capture frame `from +
// offset`, where a stretch of capture silence the render does not have is taken as played in
// place of a late buffer when the render's frames follow it.
struct SilenceWalk {
  long inserted = 0;        // stretches of silence played in place of the song
  long insertedFrames = 0;  // their frames
  long otherFrom = -1;      // the first render frame that differs otherwise (-1: none)
  long locatedAt = -1;      // the capture frame that holds render frame `locate`
};

SilenceWalk walkSkippingSilence(const std::vector<short>& ren, const std::vector<short>& cap, long from,
                                long last, long offset, long locate) {
  SilenceWalk w;
  const long capFrames = long(cap.size() / 2);
  auto same = [&](long r, long c) {
    return c < capFrames && ren[size_t(r) * 2] == cap[size_t(c) * 2] &&
           ren[size_t(r) * 2 + 1] == cap[size_t(c) * 2 + 1];
  };
  auto silent = [&](long c) { return c < capFrames && !cap[size_t(c) * 2] && !cap[size_t(c) * 2 + 1]; };
  long c = from + offset;
  for (long r = from; r <= last; ++r, ++c) {
    if (!same(r, c)) {
      long s = 0;
      while (silent(c + s)) ++s;
      long check = 0;
      while (check < 64 && r + check <= last && same(r + check, c + s + check)) ++check;
      if (s == 0 || check < std::min(64L, last - r + 1)) {
        w.otherFrom = r;
        break;
      }
      ++w.inserted;
      w.insertedFrames += s;
      c += s;
    }
    if (r == locate) w.locatedAt = c;
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: compare_capture CAPTURE RENDER.wav [MIN_SECONDS]\n");
    return 2;
  }
  std::vector<short> cap;
  const std::string capPath = argv[1];
  if (capPath.size() > 4 && capPath.compare(capPath.size() - 4, 4, ".wav") == 0) {
    SF_INFO ci{};
    SNDFILE* cf = sf_open(argv[1], SFM_READ, &ci);
    if (!cf || ci.channels != 2) {
      std::fprintf(stderr, "cannot read %s as a stereo WAV\n", argv[1]);
      return 2;
    }
    std::vector<float> fl(size_t(ci.frames) * 2);
    sf_read_float(cf, fl.data(), sf_count_t(fl.size()));
    sf_close(cf);
    cap.resize(fl.size());
    for (size_t i = 0; i < fl.size(); ++i) cap[i] = short(std::lrint(double(fl[i]) * 32768.0));
  } else {
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    cap.resize(bytes.size() / 2);
    std::copy_n(reinterpret_cast<const short*>(bytes.data()), cap.size(), cap.data());
  }
  SF_INFO info{};
  SNDFILE* f = sf_open(argv[2], SFM_READ, &info);
  if (!f || info.channels != 2) {
    std::fprintf(stderr, "cannot read %s as a stereo WAV\n", argv[2]);
    return 2;
  }
  std::vector<short> ren(size_t(info.frames) * 2);
  sf_read_short(f, ren.data(), sf_count_t(ren.size()));
  sf_close(f);

  const long r0 = firstSounding(ren), r1 = lastSounding(ren);
  long c0 = firstSounding(cap);
  if (r0 < 0) {
    std::fprintf(stderr, "the render is silent\n");
    return 1;
  }
  if (c0 < 0) {
    std::fprintf(stderr, "the capture is silent (%zu frames)\n", cap.size() / 2);
    return 1;
  }
  long start = r0;  // the render frame capture frame c0 holds
  if (const char* missed = std::getenv("COMPARE_MISSED_START")) {
    // The recorder's two ports may be connected one after the other: the comparison starts where
    // both channels have sounded.
    long left = -1, right = -1;
    for (size_t i = size_t(c0); i < cap.size() / 2 && (left < 0 || right < 0); ++i) {
      if (left < 0 && cap[i * 2]) left = long(i);
      if (right < 0 && cap[i * 2 + 1]) right = long(i);
    }
    c0 = std::max(left, right);
    const long limit = std::min(r1, r0 + std::atol(missed));
    auto matchesAt = [&](long r) {
      for (long k = 0; k < 64 && r + k <= r1 && size_t(c0 + k) * 2 + 1 < cap.size(); ++k)
        for (int c = 0; c < 2; ++c)
          if (ren[size_t(r + k) * 2 + c] != cap[size_t(c0 + k) * 2 + c]) return false;
      return true;
    };
    while (start < limit && !matchesAt(start)) ++start;
    if (start > r0) std::printf("the capture misses the song's first %ld frames; ", start - r0);
  }
  const long offset = c0 - start;
  const bool partial = argc == 4;
  const long last = partial ? std::min(lastSounding(cap) - offset, r1) : r1;
  if (partial && (last - r0 + 1) < long(std::atof(argv[3]) * 44100)) {
    std::fprintf(stderr, "fewer than %s seconds of the song were heard\n", argv[3]);
    return 1;
  }
  if (offset < 0 || size_t(offset + last + 1) * 2 > cap.size()) {
    std::fprintf(stderr, "the capture (%zu frames, sound from %ld) does not hold the render (%ld..%ld)\n",
                 cap.size() / 2, c0, r0, r1);
    return 1;
  }
  long mismatches = 0, first = -1;
  for (long i = start; i <= last; ++i)
    for (int c = 0; c < 2; ++c)
      if (ren[size_t(i) * 2 + c] != cap[size_t(i + offset) * 2 + c]) {
        if (first < 0) first = i;
        ++mismatches;
      }
  std::printf("capture offset %ld frames (%.1f ms), %ld sounding frames compared, %ld differ", offset,
              offset * 1000.0 / 44100, last - start + 1, mismatches);
  if (first >= 0) {
    std::printf(" (first at render frame %ld; %ld silent gaps more than the render)", first,
                silentGaps(cap) - silentGaps(ren));
    const char* locate = std::getenv("COMPARE_LOCATE");
    const SilenceWalk w = walkSkippingSilence(ren, cap, start, last, offset, locate ? std::atol(locate) : -1);
    std::printf("; %ld stretches of silence (%ld frames) played in place of the song", w.inserted, w.insertedFrames);
    if (w.otherFrom >= 0)
      std::printf(", and the capture differs otherwise from render frame %ld", w.otherFrom);
    else
      std::printf(", nothing else differs");
    if (w.locatedAt >= 0) std::printf("; render frame %s heard at capture frame %ld", locate, w.locatedAt);
  }
  std::printf("\n");
  return mismatches ? 1 : 0;
}
