// Writes the engine benchmark's stress song as a song file (every channel busy with drive,
// filters, panning, gates, variator and scratch, its samples in the file), for playback load
// measurements. Usage: make_stress_song OUT.vt [PATTERNS]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "EngineSongs.h"
#include "core/song/SongFile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_stress_song OUT.vt [PATTERNS]\n");
    return 1;
  }
  auto p = std::make_unique<vortel::Project>();
  vortel::enginetest::buildStressSong(*p, argc > 2 ? std::atoi(argv[2]) : 16);
  const vortel::Status st = vortel::SaveSong(*p, argv[1]);
  if (!st.ok()) std::fprintf(stderr, "%s\n", st.message.c_str());
  return st.ok() ? 0 : 1;
}
