#pragma once
// The program folder (internal.dat, the preset files, Songs, Loops, Packs, Logos) and its first
// start: made and seeded from the data shipped with the program.
#include <string>

namespace vortel::ui {

/// The session's program folder, ending in '/'.
std::string ProgramFolderPath();

/// When `programFolder` does not exist yet: creates it with Songs, Loops, Packs and Logos,
/// copies the shipped sound bank, demo songs and preset files from `dataFolder` (when given),
/// and creates empty preset files for those not shipped, as an installation brings them.
/// Returns true when the folder was made. An existing folder is left alone.
bool SeedProgramFolder(const std::string& programFolder, const std::string& dataFolder);

}  // namespace vortel::ui
