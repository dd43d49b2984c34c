// "FLAC export": a song-export plug-in for Vortel. The host renders the song into the file the
// user chose as headerless 16-bit stereo 44100 Hz frames and starts this program with
// headerA headerB file; it turns that file into a FLAC file under the same name through
// libsndfile. The FLAC file is written beside it under a temporary name and renamed over it
// when complete, so a failure leaves the raw frames in place (and says so on stderr).
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s headerA headerB song-file\n", argv[0]);
    return 2;
  }
  const std::string path = argv[3];
  SF_INFO in{};
  in.samplerate = 44100;
  in.channels = 2;
  in.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  SNDFILE* r = sf_open(path.c_str(), SFM_READ, &in);
  if (!r) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return 1;
  }
  const std::string temp = path + ".flac-export-" + std::to_string(::getpid());
  SF_INFO out{};
  out.samplerate = 44100;
  out.channels = 2;
  out.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* w = sf_open(temp.c_str(), SFM_WRITE, &out);
  if (!w) {
    sf_close(r);
    std::fprintf(stderr, "cannot write %s: %s\n", temp.c_str(), sf_strerror(nullptr));
    return 1;
  }
  // FLAC level 1 of 0..8 (libsndfile takes 0..1): fixed predictors with mid/side coding. A
  // rendered song has two equal channels (the mono fold), which mid/side halves; levels 0, 3 and
  // 4 leave that out, and level 5 and above take three times as long for a few per cent less,
  // where the export should cost little next to the render.
  double level = 1.0 / 8.0;
  sf_command(w, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  constexpr sf_count_t kFrames = 16384;
  std::vector<short> buf(size_t(kFrames) * 2);
  bool ok = true;
  for (sf_count_t n; ok && (n = sf_readf_short(r, buf.data(), kFrames)) > 0;) ok = sf_writef_short(w, buf.data(), n) == n;
  sf_close(r);
  if (sf_close(w) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "writing the FLAC file failed; %s still holds the raw frames\n", path.c_str());
    return 1;
  }
  return 0;
}
