// Records the private sound server's monitor ("vsink.monitor") as raw s16le stereo until SIGINT or
// SIGTERM, like parec, and then prints on stdout when the first recorded frame was played, on the
// monotonic clock that vortel-play's measurement lines use: "frame 0 at NS ns". Each read is
// stamped when it returns, less the recording latency the server reports; a read can only come
// late, so the earliest stamp less the frames before it gives the clock of frame 0.
// Usage: capture_clock OUT.raw
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <limits>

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
  long double frame0 = std::numeric_limits<long double>::max();
  while (!stop) {
    if (pa_simple_read(s, buf, sizeof buf, &error) < 0) break;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const pa_usec_t latency = pa_simple_get_latency(s, &error);
    frames += kChunk / 4;
    // The chunk's last frame was recorded `latency` before the read returned.
    const long double at = (long double)now - (long double)latency * 1000 - (long double)frames * 1e9L / 44100;
    if (at < frame0) frame0 = at;
    std::fwrite(buf, 1, sizeof buf, out);
  }
  pa_simple_free(s);
  std::fclose(out);
  std::printf("frame 0 at %.0Lf ns\n", frame0);
  return 0;
}
