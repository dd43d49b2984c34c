// Writes the engine benchmark's songs as song files, for timing vortel-render as a whole process
// (start-up, load and WAV writing included) and for side-by-side runs with other players:
//   make_bench_songs DIR [PATTERNS]  ->  DIR/plain.vt, DIR/stress.vt (PATTERNS patterns, default 16)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EngineSongs.h"
#include "core/song/SongFile.h"

using namespace vortel;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_songs DIR [PATTERNS]\n");
    return 1;
  }
  const int patterns = argc > 2 ? std::atoi(argv[2]) : 16;
  if (patterns < 1) {
    std::fprintf(stderr, "PATTERNS must be at least 1\n");
    return 1;
  }
  const std::string dir = argv[1];
  struct Kind {
    const char* name;
    void (*build)(Project&, int);
  };
  for (const Kind& k : {Kind{"plain", enginetest::buildPlainSong}, Kind{"stress", enginetest::buildStressSong}}) {
    auto p = std::make_unique<Project>();
    k.build(*p, patterns);
    const std::string path = dir + "/" + k.name + ".vt";
    const Status st = SaveSong(*p, path);
    if (!st.ok()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), st.message.c_str());
      return 1;
    }
  }
  return 0;
}
