// The PCM WAV reader. It reads the fixed fields of a canonical header in order, takes the
// bits per sample from the byte rate rather than from the file's own field, and finds the data
// chunk by a byte-wise search, so extra format bytes and chunks before "data" are skipped.
#include <algorithm>
#include <cstring>

#include "core/base/ShortString.h"
#include "core/wav/SampleFile.h"

namespace vortel {

namespace {

SampleFileRead refuse(std::string text) {
  SampleFileRead out;
  out.messages.push_back(Status::error(std::move(text)));
  return out;
}

bool fourCC(const char (&got)[4], const char* upper) {
  return upperAscii(std::string_view(got, 4)) == upper;
}

}  // namespace

SampleFileRead ReadWavFile(const std::string& path) {
  FileReader r = FileReader::open(path);
  return ReadWavFile(r);
}

SampleFileRead ReadWavFile(FileReader& r) {
  if (!r.isOpen()) return refuse(kOpenFailedMessage);

  // "RIFF" (already recognised by the detector, not compared again) and the RIFF size.
  char id[4];
  r.read(id, 4);
  r.skip(4);
  r.read(id, 4);
  if (r.failed()) return refuse(kFileEndsEarlyMessage);
  if (!fourCC(id, "WAVE")) return refuse(kNotAWavMessage);

  r.read(id, 4);
  if (r.failed()) return refuse(kFileEndsEarlyMessage);
  if (!fourCC(id, "FMT ")) return refuse(kNotAWavMessage);

  r.skip(4);  // the format chunk size is not needed: "data" is searched for
  const uint16_t formatTag = r.readLE<uint16_t>();
  if (r.failed()) return refuse(kFileEndsEarlyMessage);
  if (formatTag != 1) return refuse(kCompressedWavMessage);

  const uint16_t channels = r.readLE<uint16_t>();
  const uint32_t rate = r.readLE<uint32_t>();
  const uint32_t byteRate = r.readLE<uint32_t>();
  if (r.failed()) return refuse(kFileEndsEarlyMessage);
  // Without a rate or channel count there is nothing to divide the byte rate by; more than 255
  // channels cannot be told apart from a stereo file in the import record.
  if (rate == 0 || channels == 0 || channels > 255) return refuse(kNotAWavMessage);
  const uint64_t bits = uint64_t(byteRate) / rate / channels * 8;

  // Candidate positions p = here, here+1, ...: the four bytes at p, upper-cased, against "DATA".
  // Reading on byte by byte slides the window without seeking back; on a match the reader is
  // right behind the identifier. Running out of file ends the search as a short read.
  char window[4];
  if (!r.read(window, 4)) return refuse(kFileEndsEarlyMessage);
  for (int candidate = 1;; ++candidate) {
    if (fourCC(window, "DATA")) break;
    if (candidate == kDataSearchPositions) return refuse(kNoWavDataMessage);
    std::memmove(window, window + 1, 3);
    if (!r.read(window + 3, 1)) return refuse(kFileEndsEarlyMessage);
  }

  uint32_t size = r.readLE<uint32_t>();
  if (r.failed()) return refuse(kFileEndsEarlyMessage);
  size = std::min(size, kMaxImportBytes);

  if (bits != 16) return refuse(bitDepthMessage(bits));
  if (rate > kMaxSampleRate) return refuse(sampleRateMessage(rate));

  size &= ~uint32_t(1);
  if (size > r.remaining()) return refuse(kDataChunkTooLongMessage);

  SampleFileRead out;
  out.buffer.resize(size / 2);
  if (!r.read(out.buffer.data(), size)) return refuse(kFileEndsEarlyMessage);
  out.info.rate = int32_t(rate);
  out.info.bits = 16;
  out.info.channels = uint8_t(channels);
  return out;
}

}  // namespace vortel
