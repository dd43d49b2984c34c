// make-bank: synthesises the built-in sounds and writes them as the sound bank "internal.dat".
// Run by the build; the same bytes come out on every machine.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/bank/SoundBank.h"
#include "sound/Bank.h"

using namespace vortel;

namespace {

// Maps a slot's kind to the short label printed by --list; a kind other than loop, stream or patch
// prints "?".
const char* kindName(uint8_t kind) {
  switch (kind) {
    case skLoop: return "loop";
    case skStream: return "stream";
    case skPatch: return "patch";
    default: return "?";
  }
}

int usage() {
  std::fputs("usage: make-bank [--list] OUT.dat\n"
             "Writes the built-in sound bank; --list also prints each sound.\n",
             stderr);
  // Exit code 2 marks a command-line mistake, apart from the code 1 returned when building or
  // saving the bank fails.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // --list may appear anywhere, but any other argument starting with a dash, an empty argument
    // or a second output name ends in usage, so exactly one output path is accepted.
    if (a == "--list")
      list = true;
    else if (a.empty() || a[0] == '-' || !out.empty())
      return usage();
    else
      out = a;
  }
  if (out.empty()) return usage();

  auto project = std::make_unique<Project>();
  try {
    sound::BuildBank(*project);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-bank: %s\n", e.what());
    return 1;
  }
  if (list) {
    for (const TSampleSlot& s : project->slots.slot) {
      if (!s.inUse) continue;
      // The seconds column divides frames by the fixed 44100 rate: 22050 frames prints 0.50 s.
      std::printf("%-24s %-6s %7d frames  %5.2f s\n", s.name.c_str(), kindName(s.kind), s.length,
                  double(s.length) / 44100.0);
    }
  }
  // Saving happens only after a complete build; a failed save prints the status message with the
  // path and exits with 1.
  if (const Status st = SaveSoundBank(*project, out); !st.ok()) {
    std::fprintf(stderr, "make-bank: %s (%s)\n", st.message.c_str(), out.c_str());
    return 1;
  }
  return 0;
}
