#pragma once
// The "Gate-Mask Editor" (`GateEdit`): the 32 gates of one channel pair, one cell per step,
// toggled by a mouse release over the cell, and the gate-mask presets ("Gatemask.dat").
//
// Thread: UI. Every change of the live block is written under the engine lock.
#include <QDialog>
#include <mutex>

#include "ui/presets/PresetFiles.h"

namespace vortel::ui {

class PresetPanel;

class GateEdit : public QDialog {
  Q_OBJECT
 public:
  GateEdit(TGateMask& live, std::mutex& engineLock, PresetList<TGateMask>& presets, const std::string& folder,
           QWidget* parent);

  PresetPanel& presetPanel() const { return *panel_; }

 public Q_SLOTS:
  /// The mouse released at x on the gate view: the gate under it (held to 0..31) toggles.
  void releaseAt(int x);

 private:
  TGateMask& live_;
  std::mutex& lock_;
  QWidget* view_;
  PresetPanel* panel_;
};

}  // namespace vortel::ui
