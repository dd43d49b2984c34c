// The JACK counterpart of capture_clock: records what the player's JACK ports ("Vortel:*" outputs,
// connected as soon as they appear) send to the server, as raw s16le stereo, until SIGINT or
// SIGTERM, and then prints on stdout when each recorded cycle (of the first 65536) was played, on
// the monotonic clock of vortel-play's measurement lines: "cycle FRAME at NS ns", FRAME counting
// recorded frames. A synchronous server never drops a cycle but runs late whenever the machine
// stalls, so the recording cannot be timed from its first frame as the PulseAudio one is: each
// cycle is timed when the recorder runs it (after the player, which feeds it) plus the playback
// latency of the server's output ports, when a device would play it.
// Usage: jack_capture_clock OUT.raw
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }

// Interleaved frames from the process callback to the writing thread (one writer, one reader).
constexpr size_t kRingFrames = size_t(1) << 20;  // 23 s
std::vector<int16_t> ring(kRingFrames * 2);
std::atomic<uint64_t> written{0}, taken{0};
std::atomic<bool> overrun{false};

jack_client_t* client = nullptr;
jack_port_t* in[2] = {nullptr, nullptr};
// When each cycle ran (steady clock), and the recorded frames before it.
constexpr size_t kCycles = 65536;
std::vector<int64_t> cycleAt(kCycles), cycleFrame(kCycles);
std::atomic<size_t> cycles{0};

int16_t toS16(float v) {
  const long s = std::lrint(double(v) * 32768.0);
  return int16_t(s < -32768 ? -32768 : s > 32767 ? 32767 : s);
}

int process(jack_nframes_t frames, void*) {
  const uint64_t w = written.load(std::memory_order_relaxed);
  if (const size_t c = cycles.load(std::memory_order_relaxed); c < kCycles) {
    cycleAt[c] = std::chrono::steady_clock::now().time_since_epoch().count();
    cycleFrame[c] = int64_t(w);
    cycles.store(c + 1, std::memory_order_release);
  }
  if (w + frames - taken.load(std::memory_order_acquire) > kRingFrames) {
    overrun.store(true, std::memory_order_relaxed);
    return 0;
  }
  const auto* l = static_cast<const float*>(jack_port_get_buffer(in[0], frames));
  const auto* r = static_cast<const float*>(jack_port_get_buffer(in[1], frames));
  for (jack_nframes_t i = 0; i < frames; ++i) {
    const size_t at2 = size_t((w + i) % kRingFrames) * 2;
    ring[at2] = toS16(l[i]);
    ring[at2 + 1] = toS16(r[i]);
  }
  written.store(w + frames, std::memory_order_release);
  return 0;
}

// Connects the player's output ports to ours once they exist.
void connectPlayer() {
  if (jack_port_connected(in[0]) && jack_port_connected(in[1])) return;
  const char** ports = jack_get_ports(client, "^Vortel:", nullptr, JackPortIsOutput);
  if (!ports) return;
  for (int i = 0; i < 2 && ports[i]; ++i) jack_connect(client, ports[i], jack_port_name(in[i]));
  jack_free(ports);
}

// Frames between a cycle's start and its sound: the playback latency of the server's outputs.
jack_nframes_t playbackLatency() {
  jack_nframes_t frames = jack_get_buffer_size(client);
  if (const char** ports = jack_get_ports(client, nullptr, nullptr, JackPortIsPhysical | JackPortIsInput)) {
    jack_latency_range_t range{};
    jack_port_get_latency_range(jack_port_by_name(client, ports[0]), JackPlaybackLatency, &range);
    if (range.max > 0) frames = range.max;
    jack_free(ports);
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jack_capture_clock OUT.raw\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  client = jack_client_open("vortel-recorder", JackNoStartServer, nullptr);
  if (!client) {
    std::fprintf(stderr, "jack_capture_clock: no JACK server\n");
    return 1;
  }
  if (jack_get_sample_rate(client) != 44100) {
    std::fprintf(stderr, "jack_capture_clock: the server does not run at 44100 Hz\n");
    return 1;
  }
  in[0] = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  in[1] = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client, process, nullptr);
  if (!in[0] || !in[1] || jack_activate(client) != 0) {
    std::fprintf(stderr, "jack_capture_clock: cannot record\n");
    return 1;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  auto drain = [&] {
    const uint64_t w = written.load(std::memory_order_acquire);
    for (uint64_t t = taken.load(std::memory_order_relaxed); t < w;) {
      const size_t pos = size_t(t % kRingFrames);
      const size_t run = std::min<uint64_t>(w - t, kRingFrames - pos);
      std::fwrite(&ring[pos * 2], 4, run, out);
      t += run;
      taken.store(t, std::memory_order_release);
    }
  };
  while (!stop) {
    connectPlayer();
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const jack_nframes_t latency = playbackLatency();
  jack_deactivate(client);
  drain();
  jack_client_close(client);
  std::fclose(out);
  if (overrun.load()) std::fprintf(stderr, "jack_capture_clock: frames were lost (the writer fell behind)\n");
  const int64_t latencyNs = int64_t(latency) * 1000000000 / 44100;
  for (size_t c = 0, n = cycles.load(std::memory_order_acquire); c < n; ++c)
    std::printf("cycle %lld at %lld ns\n", (long long)cycleFrame[c], (long long)(cycleAt[c] + latencyNs));
  return overrun.load() ? 1 : 0;
}
