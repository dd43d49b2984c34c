#pragma once
// The export format chooser (`exportWin`, "Export your song"): a plain WAV-file or one of the
// song-export plug-ins, with description, author and copyright. Gives the file extension and the
// plug-in table index (-1 for the WAV-file).
//
// Thread: UI.
#include <QString>

#include "ui/plugins/PluginList.h"

namespace vortel::ui {

class ExportWin : public PluginList {
  Q_OBJECT
 public:
  ExportWin(const PluginTable& table, QWidget* parent);

  /// The plug-in chosen, or -1 for a plain WAV-file.
  int pluginIndex() const { return selectedEntry(); }
  /// The chosen format's file extension, with its ".".
  QString extension() const;

  static constexpr const char* kWavLine = "WAV-file (no plugin)";

 private:
  const PluginTable& table_;
};

}  // namespace vortel::ui
