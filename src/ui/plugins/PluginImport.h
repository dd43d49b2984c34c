#pragma once
// The plug-in chooser (`pluginImport`, "Use an external plugin..."): lists the import (kind 0)
// or edit (kind 5) plug-ins; after Ok the caller runs the chosen one through runSelected(),
// which remembers its name and the two files it handed back.
//
// Thread: UI.
#include <string>

#include "ui/plugins/PluginList.h"

namespace vortel::ui {

class PluginHost;

class PluginImport : public PluginList {
  Q_OBJECT
 public:
  PluginImport(PluginHost& host, QWidget* parent);

  /// Shows the plug-ins of `kind` (the first one selected), sets the input paths handed to the
  /// plug-in and clears the returned ones.
  void prepare(int kind, const std::string& inputFirst, const std::string& inputSecond);
  /// Ok: runs the selected plug-in with the input paths (empty ones name files in
  /// `launchFolder`). True when it ran; the returned paths are then set.
  bool runSelected(const std::string& launchFolder);

  const std::string& returnedSamplePath() const { return returnedSample_; }
  const std::string& returnedSourcePath() const { return returnedSource_; }
  const std::string& chosenPluginName() const { return chosenName_; }

 private:
  PluginHost& host_;
  std::string inputFirst_, inputSecond_, returnedSample_, returnedSource_, chosenName_;
};

}  // namespace vortel::ui
