// Records the private sound server's monitor ("vsink.monitor") as raw s16le stereo until SIGINT or
// SIGTERM, like parec, and then prints on stdout when each read (of the first 2^20) was recorded,
// on the monotonic clock that vortel-play's measurement lines use: "read FRAMES at NS ns", FRAMES
// counting the frames recorded up to the end of the read, NS stamped when the read returned, less
// the recording latency the server reports. A read can only come late, so a frame's time is the
// earliest of the stamps that follow it, each less the frames between. Only the reads of the
// following second are taken: the virtual sink's clock drifts from the system's (a few hundred
// parts per million, by rounding each piece it plays to whole microseconds).
// Usage: capture_clock OUT.raw
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
volatile std::sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: capture_clock OUT.raw\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
  constexpr uint32_t kChunk = 128 * 4;  // bytes per read: 128 frames
  pa_buffer_attr attr{};
  attr.maxlength = uint32_t(-1);
  attr.fragsize = kChunk;
  int error = 0;
  pa_simple* s = pa_simple_new(nullptr, "capture_clock", PA_STREAM_RECORD, "vsink.monitor", "capture", &spec,
                               nullptr, &attr, &error);
  if (!s) {
    std::fprintf(stderr, "capture_clock: %s\n", pa_strerror(error));
    return 1;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  char buf[kChunk];
  uint64_t frames = 0;
  constexpr size_t kReads = size_t(1) << 20;
  std::vector<int64_t> readAt;
  readAt.reserve(kReads);
  while (!stop) {
    if (pa_simple_read(s, buf, sizeof buf, &error) < 0) break;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const pa_usec_t latency = pa_simple_get_latency(s, &error);
    frames += kChunk / 4;
    // The chunk's last frame was recorded `latency` before the read returned.
    if (readAt.size() < kReads) readAt.push_back(int64_t(now) - int64_t(latency) * 1000);
    std::fwrite(buf, 1, sizeof buf, out);
  }
  pa_simple_free(s);
  std::fclose(out);
  for (size_t i = 0; i < readAt.size(); ++i)
    std::printf("read %llu at %lld ns\n", (unsigned long long)((i + 1) * (kChunk / 4)), (long long)readAt[i]);
  return 0;
}
