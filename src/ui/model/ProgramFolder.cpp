/*
 * Gives the program folder path with a trailing slash, and on first use creates the folder with
 * its subfolders and fills it from the data folder.
 */
#include "ui/model/ProgramFolder.h"

#include <filesystem>
#include <fstream>

#include "core/session/Session.h"

namespace vortel::ui {

namespace fs = std::filesystem;

std::string ProgramFolderPath() {
  std::string folder = ProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool SeedProgramFolder(const std::string& programFolder, const std::string& dataFolder) {
  std::error_code ec;
  const fs::path home(programFolder);
  // An existing folder is left alone and gives false.
  if (fs::exists(home, ec)) return false;
  fs::create_directories(home, ec);
  if (ec) return false;
  for (const char* sub : {"Songs", "Loops", "Packs", "Logos"}) fs::create_directory(home / sub, ec);
  if (!dataFolder.empty()) {
    const fs::path data(dataFolder);
    fs::copy_file(data / "internal.dat", home / "internal.dat", ec);
    if (fs::is_directory(data / "Songs", ec))
      fs::copy(data / "Songs", home / "Songs", fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
  for (const char* preset : {"Carve.dat", "Gatemask.dat", "Variator.dat", "Scratch.dat"}) {
    if (!dataFolder.empty()) fs::copy_file(fs::path(dataFolder) / preset, home / preset, ec);
    // A preset still missing after the copy, or when there is no data folder, is created as an
    // empty file, so all four names exist.
    if (!fs::exists(home / preset, ec)) std::ofstream(home / preset, std::ios::binary);
  }
  return true;
}

}  // namespace vortel::ui
