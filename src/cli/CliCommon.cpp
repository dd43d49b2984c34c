/*
 * Shared helpers of the command-line programs. Every message goes to stderr as a single line
 * through oneLine, and report turns a core Status into an error line (false) or a warning line
 * (true). BankChoice registers --bank and --no-bank as mutually exclusive, then loads the named or
 * default bank through report. parse turns CLI11's help, version and usage exceptions into exit
 * statuses, and ProgressBar redraws one stderr line whenever the percentage changes.
 */
#include "cli/CliCommon.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace vortel::cli {

// Carriage returns are dropped and newlines become spaces, so "a\r\nb" gives "a b", not two
// spaces.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? ' ' : c;
  }
  return out;
}

void printError(const std::string& program, const std::string& text) {
  std::cerr << program << ": " << oneLine(text) << std::endl;
}

bool report(const Status& st, const std::string& path, const std::string& program, bool quiet) {
  if (!st.ok()) {
    printError(program, st.message + " (" + path + ")");
    return false;
  }
  // A Status that is ok but carries a message counts as a warning; quiet hides it, and the result
  // stays true.
  if (st.hasMessage() && !quiet) printError(program, "warning: " + st.message);
  return true;
}

void BankChoice::addOptions(CLI::App& app) {
  auto* bank = app.add_option("--bank", file, "Load this sound bank instead of the built-in one")
                   ->type_name("FILE");
  auto* noBank = app.add_flag("--no-bank", none, "Start with an empty sample table");
  bank->excludes(noBank);
}

bool BankChoice::load(Session& session, const std::string& program, bool quiet) const {
  if (none) return true;
  std::string path = file;
  // Without --bank, an empty default path means no bank, which is no error; only a named bank is
  // checked to be a regular file before loading.
  if (path.empty()) {
    path = DefaultBankPath();
    if (path.empty()) return true;
  } else if (!std::filesystem::is_regular_file(path)) {
    printError(program, "cannot open the sound bank " + path);
    return false;
  }
  return report(session.loadBank(path), path, program, quiet);
}

int parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << std::endl;
    return 0;
  } catch (const CLI::ParseError& e) {
    printError(app.get_name(), std::string(e.what()) + " (see --help)");
    return 1;
  }
  // -1 cannot be an exit status, so callers go on only when the result is below zero.
  return -1;
}

bool openSong(Session& session, const std::string& path, const std::string& program, bool quiet) {
  return report(session.openSong(path), path, program, quiet);
}

// When stderr is not a terminal, every call is a no-op, so redirected output gets no
// carriage-return redraws.
ProgressBar::ProgressBar(bool enabled) : enabled_(enabled && ::isatty(STDERR_FILENO)) {}

void ProgressBar::update(int percent) {
  if (!enabled_ || percent == shown_) return;
  shown_ = percent;
  const int width = 40;
  // For 37%, 37*40/100 gives 14 '#' and 26 spaces; the clamp keeps the fill within 0..40, while
  // the printed number is not clamped.
  const int filled = std::clamp(percent, 0, 100) * width / 100;
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(size_t(filled), '#').c_str(),
               std::string(size_t(width - filled), ' ').c_str(), percent);
  std::fflush(stderr);
}

void ProgressBar::finish() {
  // The closing newline is written only if update drew something (shown_ is no longer -1).
  if (enabled_ && shown_ >= 0) std::fputs("\n", stderr);
}

}  // namespace vortel::cli
