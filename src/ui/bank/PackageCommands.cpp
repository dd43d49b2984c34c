/*
 * Imports a sample package into the project's free slots and wires the two package items of the
 * Tools menu. importPackage asks for a file, remembers its folder, and passes the path to
 * importPackageFile. importPackageFile reads the package, turns each entry into a new sample
 * through newSample and Session::fillNewSlot, and renders audio only for the pattern samples it
 * just added. The settings' packagePath is shared with the create dialog in VtPak, so both open in
 * the folder last used.
 */
#include "ui/bank/PackageCommands.h"

#include <QAction>
#include <QFileInfo>
#include <algorithm>

#include "core/bank/Package.h"
#include "core/generators/Prerender.h"
#include "ui/bank/VtPak.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

namespace {

constexpr const char* kImportTitle = "Import a sample package";
constexpr const char* kImportFilter = "Vortel Sample Package (*.pk);;All files (*.*)";

// Moves the name, audio and source buffers out of `e`, so the entry must not be read again
// afterwards; the DRoX or SWooN pattern is copied only when the kind says the sample is that kind
// of pattern.
Session::NewSample newSample(PackageEntry& e) {
  TSampleSlot& t = e.sample;
  Session::NewSample n;
  n.name = std::move(t.name);
  n.rate = t.rate;
  n.kind = t.kind;
  n.data = std::move(t.data);
  n.sourceData = std::move(t.sourceData);
  n.sourceEditor = std::move(t.sourceEditor);
  n.createdHere = t.createdHere;
  if (t.kind == skDroxPattern) n.drox = e.drox;
  if (t.kind == skSwoonPattern) n.swoon = e.swoon;
  return n;
}

// Imported patterns arrive without audio: they are rendered from a const view of the project
// (playback may read it meanwhile) and swapped in under the engine lock.
void renderNewPatterns(Session& session, const std::vector<int>& slots) {
  Project& p = session.project();
  std::vector<PrerenderTarget> targets;
  for (const PrerenderTarget& t : PrerenderTargets(p))
    if (std::find(slots.begin(), slots.end(), t.slot) != slots.end()) targets.push_back(t);
  if (targets.empty()) return;
  PrerenderResult result = ComputePrerender(p, targets);
  {
    std::lock_guard lock(session.engineLock());
    ApplyPrerender(p, result);
  }
  // `result` holds the slots' previous (empty) audio, freed here after unlocking.
}

}  // namespace

int importPackageFile(MainWindow& main, const QString& path) {
  Session& session = main.session();
  // The free room is passed to the reader, so any entries that do not fit are reported through
  // `pack.status` rather than found by failing slots.
  PackageContents pack = ReadPackageFile(path.toStdString(), FreeRoom(session.project()));
  std::vector<int> added;
  for (PackageEntry& e : pack.entries) {
    const int slot = session.fillNewSlot(newSample(e));
    // Stops at the first slot that cannot be filled; the rest of the entries are dropped, and only
    // the slots already filled get rendered.
    if (slot < 0) break;
    added.push_back(slot);
  }
  renderNewPatterns(session, added);
  session.project().song.changed = true;
  if (pack.status.hasMessage()) Dialogs::tell(&main, QString::fromStdString(pack.status.message));
  return int(added.size());
}

void importPackage(MainWindow& main) {
  Settings& s = main.settings();
  QString path = Dialogs::openFile(&main, kImportTitle, kImportFilter, QString::fromStdString(s.packagePath));
  if (path.isEmpty()) return;
  // A name typed without an extension means the package of that name.
  if (QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(path)) path += ".pk";
  // The folder is remembered before the import runs, so it is kept even when the read fails.
  s.packagePath = FolderOf(path.toStdString());
  importPackageFile(main, path);
}

void installPackageCommands(MainWindow& main) {
  // Looked up by object name; when the menu has no such action, nothing is wired and no error is
  // raised.
  if (auto* item = main.findChild<QAction*>("ImportPackage1")) {
    item->setEnabled(true);
    QObject::connect(item, &QAction::triggered, &main, [&main] { importPackage(main); });
  }
  if (auto* item = main.findChild<QAction*>("CreatePackage1"))
    QObject::connect(item, &QAction::triggered, &main, [&main] { VtPak::run(main); });
}

}  // namespace vortel::ui
