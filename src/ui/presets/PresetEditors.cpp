/*
 * Opens each preset editor modally on a live block and returns whether it ended with OK. Each
 * editor is given the session's engine lock, the program's preset list and the program folder. The
 * variator and scratch editors also get the channel's sample audio and length, looked up through
 * sampleOf.
 */
#include "ui/presets/PresetEditors.h"

#include <mutex>

#include "core/song/SampleTable.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/presets/DistEdit.h"
#include "ui/presets/GateEdit.h"
#include "ui/presets/ScrEdit.h"
#include "ui/presets/VariEditor.h"

namespace vortel::ui {

namespace {

/// The audio and the length (as the engine counts it) of a channel's sample; none for anything
/// the slot guard turns away.
struct ChannelSample {
  const std::vector<int16_t>* audio;
  int32_t length;
};

ChannelSample sampleOf(MainWindow& main, int slot) {
  // A static empty vector keeps the returned pointer valid after the call, for slots the guard
  // rejects.
  static const std::vector<int16_t> kNoAudio;
  const SampleSlots& slots = main.session().project().slots;
  if (!IsUsedSlot(slots, slot)) return {&kNoAudio, 0};
  // A negative stored length is passed on as 0.
  return {&slots[slot].data, std::max(0, slots[slot].length)};
}

}  // namespace

bool editDistortion(MainWindow& main, TDistortionCurve& live) {
  DistEdit editor(live, main.session().engineLock(), main.presets().distortion, main.programFolder(), &main);
  return Dialogs::exec(&editor) == QDialog::Accepted;
}

bool editGateMask(MainWindow& main, TGateMask& live) {
  GateEdit editor(live, main.session().engineLock(), main.presets().gateMask, main.programFolder(), &main);
  return Dialogs::exec(&editor) == QDialog::Accepted;
}

bool editVariator(MainWindow& main, TVariatorSettings& live, int slot) {
  const ChannelSample s = sampleOf(main, slot);
  // When canEdit rejects the sample, no window opens and the result is false, the same as Cancel.
  if (!VariEditor::canEdit(*s.audio, s.length)) return false;
  VariEditor editor(live, main.session().engineLock(), *s.audio, s.length, main.presets().variator,
                    main.programFolder(), &main);
  return Dialogs::exec(&editor) == QDialog::Accepted;
}

bool editScratch(MainWindow& main, TScratchSettings& live, int slot) {
  const ChannelSample s = sampleOf(main, slot);
  // Unlike the variator, the scratch editor opens even when the sample has no audio.
  ScrEdit editor(live, main.session().engineLock(), *s.audio, s.length, main.presets().scratch, main.programFolder(),
                 &main);
  return Dialogs::exec(&editor) == QDialog::Accepted;
}

}  // namespace vortel::ui
