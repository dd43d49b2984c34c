#pragma once
// The set-up shared by the window tests (offscreen platform, test thread only):
// - ScriptedDialogs answers every request of the message facade while it lives: the handlers
//   scripted for a request's kind in order, else `unscripted` (by default OK to messages,
//   accepted modal dialogs, Cancel or an empty file name to the rest); it records every request.
// - TestProgram is a main window after its first activation (without the splash) over a private
//   program folder and settings file, its sound going to a test device made by `makeDevice`
//   (none: no sound output).
// - WindowHarness is both; the window goes before the responder.
#include <QAction>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/FakeDevice.h"
#include "ui/common/Animate.h"
#include "ui/common/Dialogs.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"

namespace vortel::uitest {

using namespace vortel::ui;

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
using Reply = Dialogs::Reply;

/// What was asked, kept after the dialog is gone.
struct Asked {
  Kind kind;
  QString text;
  QString dialog;  ///< object name of a modal dialog
};

inline Reply usualReply(const Dialogs::Request& r) {
  switch (r.kind) {
    case Kind::Tell: return {Answer::Ok, {}, 0};
    case Kind::Modal: return {Answer::Ok, {}, QDialog::Accepted};
    default: return {Answer::Cancel, {}, 0};
  }
}

class ScriptedDialogs {
 public:
  using Handler = std::function<Reply(const Dialogs::Request&)>;

  ScriptedDialogs() {
    Dialogs::setResponder([this](const Dialogs::Request& r) { return respond(r); });
  }
  ~ScriptedDialogs() { Dialogs::setResponder(nullptr); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void script(Kind kind, Handler h) { scripted[kind].push_back(std::move(h)); }
  void answer(Kind kind, Answer a) {
    script(kind, [a](const Dialogs::Request&) { return Reply{a, {}, 0}; });
  }
  void choosePath(Kind kind, const QString& path) {
    script(kind, [path](const Dialogs::Request&) { return Reply{Answer::Ok, path, 0}; });
  }
  /// The next modal dialog is handed to `h`, whose value is the dialog's result.
  void onModal(std::function<int(QDialog*)> h) {
    script(Kind::Modal, [h = std::move(h)](const Dialogs::Request& r) { return Reply{Answer::Ok, {}, h(r.dialog)}; });
  }
  /// Requests of a kind whose text or modal dialog name is `text`, or all of the kind.
  int count(Kind kind, const QString& text = {}) const {
    int n = 0;
    for (const Asked& a : asked) n += a.kind == kind && (text.isEmpty() || a.text == text || a.dialog == text);
    return n;
  }
  /// The texts of the requests of a kind, in order.
  QStringList texts(Kind kind) const {
    QStringList out;
    for (const Asked& a : asked)
      if (a.kind == kind) out << a.text;
    return out;
  }
  /// The object names of the modal dialogs shown, in order.
  QStringList dialogsShown() const {
    QStringList out;
    for (const Asked& a : asked)
      if (a.kind == Kind::Modal) out << a.dialog;
    return out;
  }

  std::vector<Asked> asked;
  std::map<Kind, std::deque<Handler>> scripted;
  Handler unscripted = usualReply;

 private:
  Reply respond(const Dialogs::Request& r) {
    asked.push_back({r.kind, r.text, r.dialog ? r.dialog->objectName() : QString()});
    auto& queue = scripted[r.kind];
    if (queue.empty()) return unscripted(r);
    Handler h = std::move(queue.front());
    queue.pop_front();
    return h(r);
  }
};

template <class Device = vortel::test::FakeDevice>
class TestProgram {
 public:
  TestProgram() = default;
  ~TestProgram() { window.reset(); }
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  std::string home() const { return dir.path().toStdString() + "/home/"; }
  QString ini() const { return dir.path() + "/" + settingsName; }
  QString file(const QString& name) const { return dir.path() + "/" + name; }
  void writeIni(const std::map<QString, QVariant>& values) {
    QSettings s(ini(), QSettings::IniFormat);
    for (const auto& [k, v] : values) s.setValue(k, v);
  }

  MainEnvironment env(QStringList arguments = {}) {
    MainEnvironment e;
    e.programFolder = home();
    e.settingsFile = ini();
    e.arguments = std::move(arguments);
    if (makeDevice)
      e.makeOutput = [this](OutputType type) {
        outputsMade.push_back(type);
        std::unique_ptr<Device> dev = makeDevice();
        device = dev.get();
        return std::make_unique<AudioOutput>(type, std::move(dev));
      };
    return e;
  }
  MainWindow& start(QStringList arguments = {}) {
    window = std::make_unique<MainWindow>(env(std::move(arguments)), animate);
    window->firstActivation(nullptr);
    return *window;
  }
  MainWindow& main() { return *window; }
  Project& project() { return window->session().project(); }

  QString settingsName = "Vortel.ini";  ///< relative to the private folder
  std::function<std::unique_ptr<Device>()> makeDevice;
  QTemporaryDir dir;
  Animate animate;
  std::unique_ptr<MainWindow> window;
  Device* device = nullptr;  ///< the last one made
  std::vector<OutputType> outputsMade;
};

template <class Device = vortel::test::FakeDevice>
class WindowHarness : public ScriptedDialogs, public TestProgram<Device> {};

/// The child of `w` named `name`; a test without it cannot go on.
template <class T = QWidget>
T* child(QObject& w, const char* name) {
  T* c = w.findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}

inline QAction* action(QObject& w, const char* name) { return child<QAction>(w, name); }

}  // namespace vortel::uitest
