#pragma once
// The test set-up shared by the Tools windows' tests: the window harness whose outputs go to test
// devices listing `devices`, every request of the message facade recorded and answered (the
// folder chooser from `folders`, Retry/Ignore with Ignore, file dialogs from `files`, the rest
// with OK or Cancel, program dialogs accepted).
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <deque>

#include "ui/settings/ChooseDir.h"
#include "ui/support/WindowHarness.h"

namespace vortel::ui::test {

using uitest::Answer;
using uitest::child;
using uitest::Kind;

struct Harness : uitest::WindowHarness<> {
  Harness() {
    makeDevice = [this] {
      auto dev = std::make_unique<vortel::test::FakeDevice>(0, openResult);
      dev->setDevices(devices);
      dev->setMinFrames(minFrames);
      dev->setPace(std::chrono::milliseconds(5));
      return dev;
    };
    unscripted = [this](const Dialogs::Request& r) {
      requests.push_back(r);
      if (auto* chooser = qobject_cast<ChooseDir*>(r.dialog); chooser && !folders.empty()) {
        chooser->setFolder(folders.front());
        folders.pop_front();
      }
      if ((r.kind == Kind::OpenFile || r.kind == Kind::SaveFile) && !files.empty()) {
        const QString f = files.front();
        files.pop_front();
        return Dialogs::Reply{Answer::Ok, f, 0};
      }
      return r.kind == Kind::RetryIgnore ? Dialogs::Reply{Answer::Ignore, {}, 0} : uitest::usualReply(r);
    };
  }

  std::vector<std::string> devices{kPrimaryDeviceName, "Card A", "Card B"};
  AudioDevice::OpenResult openResult = AudioDevice::OpenResult::Opened;
  int minFrames = 0;  ///< the test devices refuse smaller buffers
  std::vector<Dialogs::Request> requests;
  std::deque<QString> folders, files;
};

}  // namespace vortel::ui::test
