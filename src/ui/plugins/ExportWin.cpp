/*
 * Fills the shared plug-in list with the export plug-ins plus one built-in WAV line, and maps the
 * selection to a file extension taken from the table.
 */
#include "ui/plugins/ExportWin.h"

namespace vortel::ui {

ExportWin::ExportWin(const PluginTable& table, QWidget* parent)
    : PluginList("exportWin", "Export your song", "Choose the desired export format...", parent), table_(table) {
  setLines(table, kExportPlugin,
           {{kWavLine, "A 16-bit stereo WAV-file at 44100 Hz, written by the program itself.", "Vortel", "", -1}});
}

QString ExportWin::extension() const {
  const int i = pluginIndex();
  return i < 0 ? QString(".wav") : QString::fromStdString(table_.entry(i).extension);
}

}  // namespace vortel::ui
