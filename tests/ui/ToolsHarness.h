#pragma once
// The test set-up shared by the Tools windows' tests: a main window with a private program folder
// and settings file whose outputs go to test devices, every request of the message facade
// recorded and answered (the folder chooser from `folders`, Retry/Ignore with Ignore, file
// dialogs from `files`, the rest with OK or Cancel; a program dialog through `onModal` when set).
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "audio/FakeDevice.h"
#include "ui/common/Animate.h"
#include "ui/common/Dialogs.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"
#include "ui/settings/ChooseDir.h"

namespace vortel::ui::test {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

struct Harness {
  Harness() {
    Dialogs::setResponder([this](const Dialogs::Request& r) {
      asked.push_back({r.kind, r.text});
      requests.push_back(r);
      if (auto* chooser = qobject_cast<ChooseDir*>(r.dialog); chooser && !folders.empty()) {
        chooser->setFolder(folders.front());
        folders.pop_front();
      }
      if (r.kind == Kind::Modal) {
        if (onModal && !qobject_cast<ChooseDir*>(r.dialog)) onModal(r.dialog);
        return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
      }
      if ((r.kind == Kind::OpenFile || r.kind == Kind::SaveFile) && !files.empty()) {
        const QString f = files.front();
        files.pop_front();
        return Dialogs::Reply{Answer::Ok, f, 0};
      }
      return Dialogs::Reply{r.kind == Kind::RetryIgnore ? Answer::Ignore : r.kind == Kind::Tell ? Answer::Ok
                                                                                               : Answer::Cancel,
                            {}, 0};
    });
  }
  ~Harness() {
    window.reset();
    Dialogs::setResponder(nullptr);
  }

  QString ini() const { return dir.path() + "/Vortel.ini"; }
  QString file(const QString& name) const { return dir.path() + "/" + name; }
  void writeIni(const std::map<QString, QVariant>& values) {
    QSettings s(ini(), QSettings::IniFormat);
    for (const auto& [k, v] : values) s.setValue(k, v);
  }
  MainWindow& start() {
    MainEnvironment e;
    e.programFolder = dir.path().toStdString() + "/home/";
    e.settingsFile = ini();
    e.makeOutput = [this](OutputType type) {
      outputsMade.push_back(type);
      auto dev = std::make_unique<vortel::test::FakeDevice>(0, openResult);
      dev->setDevices(devices);
      dev->setMinFrames(minFrames);
      dev->setPace(std::chrono::milliseconds(5));
      return std::make_unique<AudioOutput>(type, std::move(dev));
    };
    window = std::make_unique<MainWindow>(e, animate);
    window->firstActivation(nullptr);
    return *window;
  }
  int count(Kind kind) const {
    return int(std::count_if(asked.begin(), asked.end(), [&](const auto& a) { return a.first == kind; }));
  }

  QTemporaryDir dir;
  Animate animate;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> devices{kPrimaryDeviceName, "Card A", "Card B"};
  AudioDevice::OpenResult openResult = AudioDevice::OpenResult::Opened;
  int minFrames = 0;  ///< the test devices refuse smaller buffers
  std::vector<OutputType> outputsMade;
  std::vector<std::pair<Kind, QString>> asked;
  std::vector<Dialogs::Request> requests;
  std::deque<QString> folders, files;
  std::function<void(QDialog*)> onModal;
};

template <class T>
T* child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}

}  // namespace vortel::ui::test
