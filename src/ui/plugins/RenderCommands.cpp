/*
 * Connects the main window's render actions to three free functions and carries each one out on
 * the UI thread. Each asks for options or a file, stops playback where needed, runs the core
 * render, and shows any status message. The song render reuses one SongRender child, created at
 * install time and found again by object name; its cancel flag and progress callback are handed to
 * ExportSong. The settings' sample folder is shared state: every output-file dialog starts there
 * and then moves it to the chosen folder.
 */
#include "ui/plugins/RenderCommands.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

#include "core/plugins/PluginFiles.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongInfo.h"
#include "ui/plugins/BounceDlg.h"
#include "ui/plugins/ExportWin.h"
#include "ui/plugins/PluginHost.h"
#include "ui/plugins/SongRender.h"

namespace vortel::ui {

namespace {

constexpr const char* kWavFilter = "Wave file (*.wav);;All files (*.*)";

void stop(MainWindow& main) {
  if (main.playing()) main.playStop();
}

// Statuses without a message show nothing, so a plain success stays silent.
void tellStatus(MainWindow& main, const Status& st) {
  if (st.hasMessage()) Dialogs::tell(&main, QString::fromStdString(st.message));
}

/// Asks for the file to write, starting in the sample folder, which then becomes the chosen
/// file's folder. A name without an extension gets `extension`. Empty when cancelled.
std::string askOutputFile(MainWindow& main, const QString& title, const QString& filter, const QString& extension) {
  QString path = Dialogs::saveFile(&main, title, filter, QString::fromStdString(main.settings().samplePath));
  if (path.isEmpty()) return {};
  // Only a missing suffix is filled in: "mix" becomes "mix.wav", while "mix.flac" is kept as
  // typed.
  if (QFileInfo(path).suffix().isEmpty()) path += extension;
  main.settings().samplePath = FolderOf(path.toStdString());
  return path.toStdString();
}

SongRender& songRenderWindow(MainWindow& main) {
  // The window is only looked for among direct children. The first call creates it with `main` as
  // parent, so Qt owns it and later calls find the same window.
  auto* w = main.findChild<SongRender*>("songrender", Qt::FindDirectChildrenOnly);
  return w ? *w : *new SongRender(&main);
}

}  // namespace

void installRenderCommands(MainWindow& main) {
  // Actions missing from the window are skipped silently. The inner lambda keeps a reference to
  // `main`, which is also the connection's context object.
  auto wire = [&](const char* name, void (*command)(MainWindow&)) {
    if (QAction* a = main.findChild<QAction*>(name))
      QObject::connect(a, &QAction::triggered, &main, [&main, command] { command(main); });
  };
  wire("RenderPattern1", renderPattern);
  wire("RenderSong1", renderSong);
  wire("BouncePattern1", bouncePattern);  // the item stays hidden
  // Creating the progress window here means renderSong only ever finds it.
  songRenderWindow(main);
}

void renderPattern(MainWindow& main) {
  const std::string path = askOutputFile(main, "Render pattern", kWavFilter, ".wav");
  if (path.empty()) return;
  stop(main);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor is set before and restored after the blocking pattern render, before any
  // message box appears.
  const Status st = main.session().renderPattern(main.session().editPattern(), path);
  QApplication::restoreOverrideCursor();
  tellStatus(main, st);
}

void renderSong(MainWindow& main) {
  PluginHost& host = PluginHost::of(main);
  int plugin = -1;
  QString extension = ".wav", filter = kWavFilter;
  // The chooser appears only when export plug-ins exist, and Cancel there ends the command.
  // Otherwise `plugin` stays -1 and a WAV file is written.
  if (host.table().count(kExportPlugin) > 0) {
    ExportWin chooser(host.table(), &main);
    if (Dialogs::exec(&chooser) != QDialog::Accepted) return;
    plugin = chooser.pluginIndex();
    extension = chooser.extension();
    // The filter is built from the chosen extension, for example ".mp3" gives "*.mp3 (*.mp3)". A
    // chooser result of -1 keeps the WAV filter.
    if (plugin >= 0) filter = QString("*%1 (*%1)").arg(extension);
  }
  const std::string path = askOutputFile(main, "Render/export song", filter, extension);
  if (path.empty()) return;

  SongRender& window = songRenderWindow(main);
  Status st;
  // begin and end bracket ExportSong inside the host's withOutputReleased callback, so the window
  // and cursor are shown only while the export runs.
  host.withOutputReleased([&] {
    window.begin();
    RenderOptions options;
    // The render polls the window's atomic flag, which the Cancel button sets while progress()
    // pumps events.
    options.cancel = &window.cancelRequested();
    st = ExportSong(main.session().sequencer(), path, OutputBlockBytes(main.settings().bufferSize),
                    plugin >= 0 ? &host.table().entry(plugin) : nullptr, host.headerA(), host.headerB(),
                    [&window](int percent) { window.progress(percent); }, options, PluginHost::keepPainted);
    window.end();
  });
  // A cancelled export shows no status message.
  if (!window.cancelRequested()) tellStatus(main, st);
}

void bouncePattern(MainWindow& main) {
  Session& session = main.session();
  BounceDlg dlg(session.editPattern(), &main);
  if (Dialogs::exec(&dlg) != QDialog::Accepted) return;
  stop(main);
  // The loop name is converted by toSongText, limited to kNameChars.
  const BounceResult r = BouncePattern(session.project(), session.sequencer(), session.editPattern(),
                                       toSongText(dlg.loopName(), int(kNameChars)), dlg.stereo());
  tellStatus(main, r.status);
}

}  // namespace vortel::ui
