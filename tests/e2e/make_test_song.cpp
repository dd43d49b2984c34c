// Writes a short song for the playback tests: three used patterns with a loop, a pitched stream,
// panning, a gate and delay sends, at 150 BPM, with its own samples (no sound bank needed).
// With a second argument "busy", all twelve channels play (for load measurements); with "drone",
// the song is one steady tone instead, sounding without a break in loop mode (for timings).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/song/SongFile.h"

using namespace vortel;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_test_song OUT.vt [busy]\n");
    return 1;
  }
  auto p = std::make_unique<Project>();
  p->newSong();
  p->song.tempo = 150;
  auto put = [&](int slot, uint8_t kind, int frames, double freq) {
    TSampleSlot& t = p->slots[slot];
    t.inUse = 1;
    t.kind = kind;
    t.length = frames;
    t.data.resize(size_t(frames));
    for (int i = 0; i < frames; ++i) {
      const double env = 1.0 - double(i) / frames;
      t.data[size_t(i)] = int16_t(12000.0 * env * std::sin(2 * M_PI * freq * i / 44100.0));
    }
    t.name = "tone";
  };
  const bool drone = argc > 2 && std::string(argv[2]) == "drone";
  if (drone) {
    // Two measures long: every start of the measure plays it again before it could end.
    put(0, skLoop, 2 * 70560, 220.0);
    p->song.patterns[0]->channels[0].sampleIndex = 0;
    const Status st = SaveSong(*p, argv[1]);
    return st.ok() ? 0 : 1;
  }
  put(0, skLoop, 40000, 110.0);
  put(1, skStream, 20000, 440.0);
  for (int n = 0; n < 3; ++n) {
    TPattern& pat = *p->song.patterns[size_t(n)];
    pat.channels[0].sampleIndex = 0;
    pat.channels[3].sampleIndex = 1;
    pat.channels[3].pitch = 1.0 + 0.25 * n;
    for (int s = 0; s < 33; ++s) {
      pat.channels[3].panorama.pan[s] = (s % 4) * 40 - 60;
      panGains(pat.channels[3].panorama.pan[s], pat.channels[3].panorama.leftGain[s],
               pat.channels[3].panorama.rightGain[s]);
    }
    pat.pairs[1].delaySend = 35;
    if (argc > 2)
      for (int c = 4; c < kChannels; ++c) {
        pat.channels[c].sampleIndex = c % 2;
        pat.channels[c].pitch = 0.5 + 0.1 * c;
        pat.channels[c].filter.enabled = 1;
        for (int t = 0; t < 129; ++t) {
          pat.channels[c].filter.cutoff[t] = uint8_t(40 + t / 2);
          pat.channels[c].distortion.amount[t] = uint8_t(t % 30);
        }
      }
    pat.pairs[0].gateMask.gate[5 + n] = 0;
  }
  const Status st = SaveSong(*p, argv[1]);
  if (!st.ok()) std::fprintf(stderr, "%s\n", st.message.c_str());
  return st.ok() ? 0 : 1;
}
