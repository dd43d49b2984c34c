// vortel: the desktop program. `vortel [SONG.vt]` opens the main window and, after the splash,
// the song named on the command line; `--help` and `--version` print their text and end.
#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioOutput.h"
#include "cli/CliCommon.h"
#include "core/session/Session.h"
#include "ui/main/Program.h"

namespace {

using Clock = std::chrono::steady_clock;

/// VORTEL_STARTUP_TIMES=1: how long each start-up stage takes, and the start-up to the idle
/// window without the time the splash waits for its click.
class StartupTimes {
 public:
  explicit StartupTimes(Clock::time_point start) : last_(start), start_(start) {}
  void reach(const std::string& stage) {
    const Clock::time_point now = Clock::now();
    if (stage == "splash closed") waited_ = now - last_;
    stages_.push_back({stage, now - last_});
    last_ = now;
    if (stage == "shown") shown_ = now;
  }
  void print() const {
    std::string line = "start-up:";
    for (const auto& [stage, d] : stages_) line += " " + stage + " " + format(d) + ",";
    std::fprintf(stderr, "%s idle window after %s without the splash\n", line.c_str(),
                 format(shown_ - start_ - waited_).c_str());
  }

 private:
  static std::string format(Clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", std::chrono::duration<double, std::milli>(d).count());
    return text;
  }
  Clock::time_point last_, start_, shown_;
  Clock::duration waited_{};
  std::vector<std::pair<std::string, Clock::duration>> stages_;
};

}  // namespace

int main(int argc, char** argv) {
  StartupTimes times(Clock::now());
  // The command line is read before any window exists, so --help works without a display.
  CLI::App cli{"Builds songs out of sample loops. Opens SONG.vt after the splash when it is named.", "vortel"};
  cli.set_version_flag("--version", std::string("vortel ") + VORTEL_VERSION);
  std::string song;
  cli.add_option("SONG.vt", song, "Song file to open");
  if (const int rc = vortel::cli::parse(cli, argc, argv); rc >= 0) return rc;

  QApplication app(argc, argv);

  vortel::ui::MainEnvironment env;
  env.makeOutput = [](vortel::OutputType type) { return vortel::AudioOutput::create(type); };
  env.dataFolder = vortel::DataFolder();
  if (!song.empty()) env.arguments = QStringList{QFile::decodeName(song.c_str())};
  const char* wanted = std::getenv("VORTEL_STARTUP_TIMES");
  const bool timed = wanted && *wanted == '1';
  if (timed) {
    times.reach("application");
    env.milestone = [&times](const char* stage) { times.reach(stage); };
  }

  vortel::ui::Program program(env);
  program.start();
  if (timed) times.print();
  return app.exec();
}
