#pragma once
// What the command-line programs share: one-line messages, the bank choice, opening a song.
#include <CLI/CLI.hpp>

#include <string>

#include "core/base/Status.h"
#include "core/session/Session.h"

namespace vortel::cli {

/// A message of the core as one line (its line breaks become spaces).
std::string oneLine(const std::string& text);

/// Prints "program: text" on stderr as one line.
void printError(const std::string& program, const std::string& text);

/// Prints what a file operation on `path` has to say: an error (false is returned) or, unless
/// `quiet`, a warning.
bool report(const Status& st, const std::string& path, const std::string& program, bool quiet);

struct BankChoice {
  std::string file;  ///< --bank FILE
  bool none = false;  ///< --no-bank
  void addOptions(CLI::App& app);
  /// Loads the chosen bank; the default is DefaultBankPath() (none when there is none).
  /// False (with the message printed) when a named bank cannot be read.
  bool load(Session& session, const std::string& program, bool quiet) const;
};

/// Runs the parser; returns -1 to go on, else the exit status (0 for --help/--version, 1 for a
/// usage error printed as one line).
int parse(CLI::App& app, int argc, char** argv);

/// Opens the song as "Open song" does; false (message printed) when it cannot be opened.
bool openSong(Session& session, const std::string& path, const std::string& program, bool quiet);

/// A progress bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled);
  void update(int percent);
  void finish();

 private:
  bool enabled_;
  int shown_ = -1;
};

}  // namespace vortel::cli
