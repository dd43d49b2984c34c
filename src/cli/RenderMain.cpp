// vortel-render: renders a song, or one pattern of it, to a WAV-file.
#include <signal.h>

#include <atomic>
#include <string>

#include "cli/CliCommon.h"

using namespace vortel;

namespace {

// Set by SIGINT and SIGTERM; the render checks `cancelRender` once per block.
std::atomic<bool> cancelRender{false};
// Records which signal arrived, so the exit status can be 128 plus its number.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// Declared extern "C" and touching only the two lock-free atomics, as a signal handler may.
extern "C" void onSignal(int signal) {
  caughtSignal.store(signal, std::memory_order_relaxed);
  cancelRender.store(true, std::memory_order_relaxed);
}

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // SIGINT and SIGTERM share the handler; no other signal is blocked while it runs.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = "vortel-render";
  CLI::App app{"Renders a Vortel song (or one of its patterns) to a 16-bit stereo 44100 Hz WAV file.", program};
  app.set_version_flag("--version", std::string("vortel-render ") + VORTEL_VERSION);
  cli::BankChoice bank;
  bank.addOptions(app);
  int pattern = 0;
  int buffer = 3;
  bool stereo = false, quiet = false;
  std::string songPath, outPath;
  app.add_option("--pattern", pattern, "Render only pattern N (counted from 1, as the grid shows it)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxPatterns));
  app.add_option("--buffer", buffer, "Buffer setting 1..4: the song is rendered in whole blocks of that size")
      ->check(CLI::Range(1, 4));
  app.add_flag("--stereo", stereo, "Write the true stereo frames instead of the mono fold");
  app.add_flag("--quiet", quiet, "No progress bar and no warnings");
  app.add_option("SONG.vt", songPath, "Song file")->required();
  app.add_option("OUT.wav", outPath, "WAV file to write")->required();
  if (const int rc = cli::parse(app, argc, argv); rc >= 0) return rc;
  // Ctrl+C or kill while rendering: stop at the next block, remove the partial file, say so.
  catchInterrupts();

  Session session(UndoHistory::Limits{0, 0});  // nothing here undoes
  if (!bank.load(session, program, quiet)) return 1;
  if (!cli::openSong(session, songPath, program, quiet)) return 1;

  RenderOptions options;
  options.stereo = stereo;
  options.cancel = &cancelRender;
  Status st;
  // --pattern renders a single pattern without the progress bar or the --buffer setting; otherwise
  // the whole song is rendered in blocks of that setting.
  if (pattern > 0) {
    st = session.renderPattern(pattern - 1, outPath, options);
  } else {
    cli::ProgressBar bar(!quiet);
    st = session.renderSong(outPath, buffer, [&](int percent) { bar.update(percent); }, options);
    bar.finish();
  }
  // Counted as interrupted only when the render failed after a signal; a render that finished
  // before the flag was checked goes through the normal report.
  if (!st.ok() && cancelRender.load()) {
    const int signal = caughtSignal.load();
    cli::printError(program, std::string("interrupted (") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                                 "): the render was stopped and no file was written");
    // Follows the shell convention: SIGINT (2) exits with 130, SIGTERM (15) with 143.
    return 128 + signal;
  }
  return cli::report(st, outPath, program, quiet) ? 0 : 1;
}
