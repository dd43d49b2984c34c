#pragma once
// `SWooN`: the bassline pattern editor. It edits a working copy of one SWooN block: for each of
// the 4 channels the patch sample (`Ch1`..`Ch4` with `led1`..`led4`, labels `s1`..`s4`,
// `samplePop`), 16 steps of notes with velocity and rubber (`grid`, `grid_steps`, the
// `velocity_panel`, the keyboard in `klavierBox` with `noteLed` and the ghost notes,
// `rubberBtn`), the volume, overdrive and detune knobs (`v1`..`v4`, `d1`..`d4`, `f1`..`f4`);
// tempo and shuffle (`tempoKnob`, `shuffleKnob`, `tempoBox`, `shuffleBox`), the slide curve
// (`rubber_slider`) and the delay (`amount_slider`, `feedback_slider`, `steps_slider`). The menu
// adds "Transpose" (Ctrl+T, through the value editor) and five randomizers.
//
// The pattern is heard live through its own engine while preview runs; every edit goes to the
// working pattern under the engine lock and is heard at the channel's next step (notes,
// velocities, rubber, samples, volume, overdrive, detune), from the next step (tempo, shuffle,
// delay amount) or at once (slide curve, delay time and feedback).
//
// Opened through the entry procedures of GeneratorEntry.h. Thread: UI.
#include <array>
#include <memory>

#include "audio/GeneratorPreview.h"
#include "ui/generators/GeneratorEditorBase.h"
#include "ui/generators/SwoonEdits.h"

class QLineEdit;

namespace vortel::ui {

class DragHandle;
class ImageButton;
class Knob;
class SwoonGrid;
class SwoonKeyboard;
class SwoonVelocityPanel;

class SwoonBox : public GeneratorEditorBase {
  Q_OBJECT
 public:
  using Pattern = TSwoonPattern;
  static constexpr TSampleKind kKind = skSwoonPattern;
  static constexpr const char* kNamePrefix = "SWooN ";
  static Pattern& block(Project& p, int b) { return (*p.swoon)[size_t(b)]; }
  static int firstFreeBlock(const Project& p) { return p.firstFreeSwoonBlock(); }
  static void defaultPattern(Pattern& p) { SwoonDefaultPattern(p); }

  static constexpr const char* kTransposeCaption = "Number of semitones to transpose";

  /// The form shown on a working copy of `block`: the backup keeps the block as it is, the
  /// working pattern is marked in use, channel 0 and step 0 selected, last note 36, last
  /// velocity 80.
  SwoonBox(MainWindow& main, const TSwoonPattern& block);
  ~SwoonBox() override;

  const TSwoonPattern& working() const { return working_; }
  void restoreBackup() override;
  std::vector<int16_t> renderPattern() override;

  int selectedChannel() const { return selChannel_; }
  int selectedStep() const { return selStep_; }
  int lastNote() const { return lastNote_; }
  int lastVelocity() const { return lastVelocity_; }
  /// Where the randomizers draw from (null: a source seeded from the clock at each use).
  void setRandomSource(RandomSource random) { random_ = std::move(random); }

 public Q_SLOTS:
  /// `Ch1`..`Ch4`: selects the channel; one without a sample opens `samplePop` at `globalPos`.
  void channelClicked(int channel, const QPoint& globalPos);
  /// `s1`..`s4`: selects the channel and opens `samplePop` at `globalPos`.
  void sampleLabelClicked(int channel, const QPoint& globalPos);
  /// A press on `grid`: selects the step; the left button turns a rest into the last note and a
  /// note into a rest, the right button on a note opens the velocity panel.
  void gridCellClicked(int step, Qt::MouseButton button);
  /// `grid_steps`: selects step x div 21 (held to 0..15), notes unchanged.
  void stepStripClicked(int x);
  /// A key of the keyboard: the selected step plays `note` with the last velocity.
  void keyClicked(int note);
  /// `rubberBtn`.
  void toggleRubber();
  /// "Transpose": the value editor's number, when confirmed with "Done", added to every note
  /// of the selected channel.
  void transposeChannel();
  /// The randomizers, on the selected channel.
  void randomizeOctaves();
  void randomizePitches();
  void randomizeNoteOnOff();
  void randomizeRubber();
  void randomizeVelocity();

 protected:
  void resetPreview() override;
  PreviewSource& previewSource() override { return preview_; }
  void assignSample(int slot) override;
  void sampleDeleted(SlotIndex k) noexcept override;
  void sampleReplaced(SlotIndex k) noexcept override;
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildChannels();
  void buildGridAndKeyboard();
  void buildTimingAndSliders();
  void buildMenu();
  void selectChannel(int channel);
  void selectStep(int step);
  /// Runs one randomizer on the selected channel under the lock, then refreshes.
  void randomize(void (*randomizer)(TSwoonChannel&, const RandomSource&));
  TSwoonChannel& channel() { return working_.Channels[selChannel_]; }
  /// The grid, the arrows, `rubber_led` and the keyboard markers for the selected step.
  void refreshSteps();

  TSwoonPattern working_, backup_;
  std::unique_ptr<TSwoonEngine> engine_;
  SwoonPreview preview_;
  RandomSource random_;

  int selChannel_ = 0, selStep_ = 0;
  int lastNote_ = 36;
  int lastVelocity_ = 80;

  std::array<ImageButton*, kSwoonChannels> chButtons_{};
  std::array<QLabel*, kSwoonChannels> leds_{};
  std::array<QLabel*, kSwoonChannels> labels_{};
  std::array<Knob*, kSwoonChannels> volume_{}, drive_{}, detune_{};
  SwoonGrid* grid_ = nullptr;
  QLabel* gridSteps_ = nullptr;
  QLabel *gridArrow_ = nullptr, *ghostArrow_ = nullptr;
  SwoonVelocityPanel* velocityPanel_ = nullptr;
  SwoonKeyboard* keyboard_ = nullptr;
  DragHandle* scrollHandle_ = nullptr;
  ImageButton* rubberBtn_ = nullptr;
  QLabel* rubberLed_ = nullptr;
  Knob *tempoKnob_ = nullptr, *shuffleKnob_ = nullptr;
  QLineEdit *tempoBox_ = nullptr, *shuffleBox_ = nullptr;
  DragHandle *rubberSlider_ = nullptr, *amount_ = nullptr, *feedback_ = nullptr, *steps_ = nullptr;
};

}  // namespace vortel::ui
