#pragma once
// The "Visual Scratch Session Editor" (`ScrEdit`): one needle position per sixteenth step of a
// channel's stream sound, 0 ("Sample start") to 100 ("Sample end") per cent, set by dragging
// the 16 tracks (2 pixels per per cent) and removed by a right click; a picture of the sample
// runs upwards beside them. "Reset" removes every needle; the scratch presets live in
// "Scratch.dat".
//
// Thread: UI. Every change of the live block is written under the engine lock.
#include <QDialog>
#include <array>
#include <mutex>
#include <vector>

#include "ui/presets/PresetFiles.h"

namespace vortel::ui {

class PresetPanel;

class ScrEdit : public QDialog {
  Q_OBJECT
 public:
  /// `audio` and `length` (frames, as the engine counts them; 0 without a sample) describe the
  /// channel's sample.
  ScrEdit(TScratchSettings& live, std::mutex& engineLock, const std::vector<int16_t>& audio, int32_t length,
          PresetList<TScratchSettings>& presets, const std::string& folder, QWidget* parent);

  const TScratchSettings& block() const { return live_; }
  PresetPanel& presetPanel() const { return *panel_; }

  /// Half-widths of the 13 rows of preview segment `segment` (0..15), bottom row first; empty
  /// without audio.
  std::vector<int> previewRows(int segment) const;

 public Q_SLOTS:
  /// Left button pressed on `track` (0..15) at height y (track coordinates, 0 = its top).
  void pressTrack(int track, int y);
  /// The mouse at height y while the left button holds a track.
  void dragTrack(int y);
  void releaseTrack();
  /// Right button on `track`: no needle for its sixteenth.
  void clearTrack(int track);
  void reset();

 private:
  void write(int track, int value);
  void redraw();

  TScratchSettings& live_;
  std::mutex& lock_;
  const std::vector<int16_t>& audio_;
  int32_t length_;
  std::array<QWidget*, 16> tracks_{};
  QWidget* preview_;
  PresetPanel* panel_;
  int dragTrack_ = -1, pressY_ = 0, pressValue_ = 0;
};

}  // namespace vortel::ui
