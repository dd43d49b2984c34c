// "FLAC export": a song-export plug-in for Vortel. The host renders the song into the file the
// user chose as headerless 16-bit stereo 44100 Hz frames and starts this program with
// headerA headerB file; it turns that file into a FLAC file under the same name with libFLAC's
// stream encoder. The FLAC file is written beside it under a temporary name and renamed over it
// when complete, so a failure leaves the raw frames in place (and says so on stderr).
#include <FLAC/stream_encoder.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Exported by libFLAC and kept stable for programs that leave out the checksum, but declared only
// in its private headers.
extern "C" FLAC__bool FLAC__stream_encoder_set_do_md5(FLAC__StreamEncoder* encoder, FLAC__bool value);

namespace {

// The encoder writes through these into a file this program opens and closes itself, so a
// failure to write the file's last bytes (a full disk) is seen when it is closed.
FLAC__StreamEncoderWriteStatus writeTo(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, unsigned,
                                       unsigned, void* file) {
  return std::fwrite(buffer, 1, bytes, static_cast<std::FILE*>(file)) == bytes ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                                                                               : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}
FLAC__StreamEncoderSeekStatus seekIn(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* file) {
  return ::fseeko(static_cast<std::FILE*>(file), off_t(offset), SEEK_SET) == 0 ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                              : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}
FLAC__StreamEncoderTellStatus tellIn(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* file) {
  const off_t at = ::ftello(static_cast<std::FILE*>(file));
  if (at < 0) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
  *offset = FLAC__uint64(at);
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// Encodes the frames of `in` into `out`; false (with the reason on stderr) on a failure.
bool encode(std::FILE* in, std::FILE* out) {
  FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
  if (!e) return false;
  FLAC__stream_encoder_set_channels(e, 2);
  FLAC__stream_encoder_set_bits_per_sample(e, 16);
  FLAC__stream_encoder_set_sample_rate(e, 44100);
  // Level 1 of 0..8: blocks of 1152 frames, fixed predictors and mid/side coding, which turns
  // the side channel of a mono-folded song (two equal channels) into a constant subframe that
  // costs nothing; the choice between mid/side and left/right is made again every 0.4 s, so a
  // song with distinct channels is coded as such. Higher levels take three times as long for a
  // few per cent less, and larger blocks re-check the channels more often per frame, which costs
  // more than the blocks save. The song export should cost little next to the render.
  FLAC__stream_encoder_set_compression_level(e, 1);
  // The MD5 of the audio in the stream header is a quarter of the encoder's work; a decoder
  // skips the check when it is left zero, and every frame still carries its own CRC.
  FLAC__stream_encoder_set_do_md5(e, false);
  bool ok = FLAC__stream_encoder_init_stream(e, writeTo, seekIn, tellIn, nullptr, out) ==
            FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  constexpr size_t kFrames = 16384;
  std::vector<uint8_t> bytes(kFrames * 4);
  std::vector<FLAC__int32> samples(kFrames * 2);
  for (size_t n; ok && (n = std::fread(bytes.data(), 4, kFrames, in)) > 0;) {
    for (size_t i = 0; i < n * 2; ++i) samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);  // little-endian
    ok = FLAC__stream_encoder_process_interleaved(e, samples.data(), unsigned(n));
  }
  if (ok && std::ferror(in)) {
    std::fprintf(stderr, "cannot read the song's frames\n");
    ok = false;
  }
  ok = FLAC__stream_encoder_finish(e) && ok;
  if (!ok) std::fprintf(stderr, "FLAC encoder: %s\n", FLAC__stream_encoder_get_resolved_state_string(e));
  FLAC__stream_encoder_delete(e);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s headerA headerB song-file\n", argv[0]);
    return 2;
  }
  const std::string path = argv[3];
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  const std::string temp = path + ".flac-export-" + std::to_string(::getpid());
  std::FILE* out = std::fopen(temp.c_str(), "w+b");
  if (!out) {
    std::fprintf(stderr, "cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
    std::fclose(in);
    return 1;
  }
  bool ok = encode(in, out);
  std::fclose(in);
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "writing the FLAC file failed; %s still holds the raw frames\n", path.c_str());
    return 1;
  }
  return 0;
}
