/*
 * Reuses the plug-in list for import or edit plug-ins. prepare must come before each exec, because
 * it refills the list and clears the returned paths; runSelected then runs the chosen entry on
 * copies of the inputs.
 */
#include "ui/plugins/PluginImport.h"

#include "ui/plugins/PluginHost.h"

namespace vortel::ui {

PluginImport::PluginImport(PluginHost& host, QWidget* parent)
    : PluginList("pluginImport", "Use an external plugin...", "Please select a plugin from the list:", parent),
      host_(host) {}

void PluginImport::prepare(int kind, const std::string& inputFirst, const std::string& inputSecond) {
  setLines(host_.table(), kind);
  inputFirst_ = inputFirst;
  inputSecond_ = inputSecond;
  returnedSample_.clear();
  returnedSource_.clear();
}

bool PluginImport::runSelected(const std::string& launchFolder) {
  const int entry = selectedEntry();
  if (entry < 0) return false;
  chosenName_ = host_.table().entry(entry).name;
  std::string first = inputFirst_, second = inputSecond_;
  // On failure the returned paths stay as prepare cleared them, although chosenName_ is already
  // set.
  if (!host_.run(entry, first, second, launchFolder)) return false;
  returnedSample_ = first;
  returnedSource_ = second;
  return true;
}

}  // namespace vortel::ui
