/*
 * A timer owned by this object calls tick at a fixed interval. tick writes a recovery copy through
 * the session while the song is changed, and deletes the copy once it is not. offerRecovery and
 * removeCopy act on the same path, plus a ".name" file next to it.
 */
#include "ui/main/Autosave.h"

#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

Autosave::Autosave(MainWindow& main, std::string folder)
    : QObject(&main), main_(main), folder_(std::move(folder)), timer_(new QTimer(this)) {
  int interval = kIntervalMs;
  // atoi gives 0 for text that is not a number, so such a value keeps the default interval.
  if (const char* ms = std::getenv("VORTEL_AUTOSAVE_MS"); ms && std::atoi(ms) > 0) interval = std::atoi(ms);
  timer_->setInterval(interval);
  connect(timer_, &QTimer::timeout, this, &Autosave::tick);
  timer_->start();
}

void Autosave::tick() {
  if (!main_.session().project().song.changed) {
    removeCopy();
    return;
  }
  const Status st = main_.session().writeRecoveryCopy(copyPath());
  if (st.ok()) {
    failureTold_ = false;
  } else if (!failureTold_) {
    failureTold_ = true;
    Dialogs::tell(&main_, QString::fromStdString(st.message + "\r\nYour song itself is unchanged."));
  }
}

bool Autosave::offerRecovery() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(copyPath(), ec)) return false;
  if (Dialogs::ask(&main_, kRestoreQuestion) != Dialogs::Answer::Yes) {
    removeCopy();
    return false;
  }
  const Status st = main_.session().openRecoveryCopy(copyPath());
  main_.afterEdit();
  if (st.hasMessage()) Dialogs::tell(&main_, QString::fromStdString(st.message));
  return true;
}

void Autosave::removeCopy() {
  std::error_code ec;
  // The error_code overloads report a missing file instead of throwing.
  std::filesystem::remove(copyPath(), ec);
  std::filesystem::remove(copyPath() + ".name", ec);
}

}  // namespace vortel::ui
