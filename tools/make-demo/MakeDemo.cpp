// make-demo: writes the demo songs into a folder, from the built-in sound bank and patterns of
// their own. Run by the build after make-bank; songs refer to the built-in sounds by slot, so
// they are built on the very bank that ships with them.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "core/bank/SoundBank.h"
#include "demo/DemoSongs.h"

using namespace vortel;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make-demo BANK.dat OUT-FOLDER\n"
               "Writes the demo songs, built on the sound bank BANK.dat, into OUT-FOLDER.\n",
               stderr);
    return 2;
  }
  const std::string bank = argv[1];
  const std::filesystem::path folder = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_regular_file(bank, ec)) {
    std::fprintf(stderr, "make-demo: cannot open the sound bank %s\n", bank.c_str());
    return 1;
  }
  for (const demo::DemoSong& song : demo::DemoSongs()) {
    auto project = std::make_unique<Project>();
    if (const Status st = LoadSoundBank(*project, bank); !st.ok() || st.hasMessage()) {
      std::fprintf(stderr, "make-demo: %s (%s)\n", st.message.c_str(), bank.c_str());
      return 1;
    }
    try {
      song.build(*project);
      demo::SongBuilder::saveProject(*project, (folder / song.file).string());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make-demo: %s: %s\n", song.file.c_str(), e.what());
      return 1;
    }
  }
  return 0;
}
