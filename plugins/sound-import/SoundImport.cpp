// "Sound file import": a sample-import plug-in for Vortel. It asks for a sound file in its own
// file dialog, reads it through libsndfile (FLAC, Ogg Vorbis, AIFF, WAV of 8/16/24/32-bit integer
// or float samples, and whatever else libsndfile reads) and writes it as a 16-bit PCM WAV-file to
// the name the host gives it, keeping the sample rate and one or two channels.
//
// Command line (from the host): headerA headerB result-file document-file. The document file is
// left alone: the sound can be imported again from its original file.
// VORTEL_IMPORT_SOURCE names the file to read instead of asking (scripts and tests).
//
// Samples are rounded to the nearest 16-bit value (halves to even); values beyond full scale,
// which float files may hold, are clipped to -32768..32767 and the number of clipped samples is
// reported on stderr. Files of more than two channels keep their first two.
#include <sndfile.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int16_t toSample(double x, long long& clipped) {
  const double v = std::nearbyint(x * 32768.0);  // the default rounding mode: halves to even
  if (v > 32767.0 || v < -32768.0) {
    ++clipped;
    return v > 0 ? int16_t(32767) : int16_t(-32768);
  }
  return int16_t(v);
}

std::string chooseSource(int& argc, char** argv) {
  if (const char* env = std::getenv("VORTEL_IMPORT_SOURCE"); env && *env) return env;
  QApplication app(argc, argv);
  return QFileDialog::getOpenFileName(nullptr, "Import a sound file", {},
                                      "Sound files (*.flac *.ogg *.oga *.aif *.aiff *.aifc *.wav *.caf *.w64 *.au);;"
                                      "All files (*)")
      .toStdString();
}

void complain(int& argc, char** argv, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (std::getenv("VORTEL_IMPORT_SOURCE")) return;
  QApplication app(argc, argv);
  QMessageBox::warning(nullptr, "Sound file import", QString::fromStdString(text));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s headerA headerB result-file [document-file]\n", argv[0]);
    return 2;
  }
  const std::string result = argv[3];
  const std::string source = chooseSource(argc, argv);
  if (source.empty()) return 1;  // cancelled: no result file, the host adds nothing

  SF_INFO in{};
  SNDFILE* f = sf_open(source.c_str(), SFM_READ, &in);
  if (!f) {
    complain(argc, argv, "Cannot read " + source + ":\n" + sf_strerror(nullptr));
    return 1;
  }
  const int channels = in.channels >= 2 ? 2 : 1;
  SF_INFO out{};
  out.samplerate = in.samplerate;
  out.channels = channels;
  out.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* w = sf_open(result.c_str(), SFM_WRITE, &out);
  if (!w) {
    sf_close(f);
    complain(argc, argv, "Cannot write " + result + ":\n" + sf_strerror(nullptr));
    return 1;
  }
  // Integer files are read as exact fractions of full scale, so 24- and 32-bit samples round
  // instead of being cut.
  sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
  constexpr sf_count_t kFrames = 8192;
  std::vector<double> buf(size_t(kFrames) * size_t(in.channels));
  std::vector<int16_t> pcm(size_t(kFrames) * size_t(channels));
  long long clipped = 0;
  bool ok = true;
  for (sf_count_t n; ok && (n = sf_readf_double(f, buf.data(), kFrames)) > 0;) {
    for (sf_count_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        pcm[size_t(i * channels + c)] = toSample(buf[size_t(i * in.channels + c)], clipped);
    ok = sf_writef_short(w, pcm.data(), n) == n;
  }
  sf_close(f);
  if (sf_close(w) != 0 || !ok) {
    std::remove(result.c_str());
    complain(argc, argv, "Writing " + result + " failed.");
    return 1;
  }
  if (clipped > 0) std::fprintf(stderr, "%lld samples beyond full scale were clipped\n", clipped);
  return 0;
}
