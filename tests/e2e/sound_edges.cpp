// Prints the first and the last sounding frame of a capture of the sound server (raw s16le
// stereo) between frames FROM and TO (default: all of it), or "-1 -1" when that part is silent;
// the timing tests turn them into times.
// Usage: sound_edges CAPTURE [FROM TO]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: sound_edges CAPTURE [FROM TO]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  const size_t from = argc == 4 ? std::strtoul(argv[2], nullptr, 10) : 0;
  const size_t to = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : bytes.size() / 4;
  long first = -1, last = -1;
  for (size_t frame = from; frame < to && (frame + 1) * 4 <= bytes.size(); ++frame) {
    const char* b = &bytes[frame * 4];
    if (b[0] || b[1] || b[2] || b[3]) {
      if (first < 0) first = long(frame);
      last = long(frame);
    }
  }
  std::printf("%ld %ld\n", first, last);
  return 0;
}
