#pragma once
// The channel strip: the upper 100 pixels of the main window and the sliders of its lower
// area. Sample labels `lp1`..`lp6` with the sample menu, channel buttons `Ch1`..`Ch6`, pair
// buttons `mix1`..`mix3`, volume sliders `v1`..`v6`, `masterVol`, the delay sliders `delFB` and
// `delStepsL`, and the two panels that slide in over the strip: the channel panel
// (`ChannelPanel`) and the pair-mixer panel (`mixPanel`). Every control is rewritten from the
// edit pattern by refresh(); edits go to the edit pattern (channels 1..6, pairs 1..3).
//
// Thread: UI. Every write to a pattern record, the song or the sequencer takes the session's
// engine lock for the write only; volume and mixer-mode edits recompute the pair's mixer at
// once when the edit pattern is the one playing.
#include <QWidget>
#include <array>
#include <functional>

#include "core/song/Records.h"

class QLabel;

namespace vortel::ui {

class ImageButton;
class MainWindow;
class SampleMenu;

class ChannelStrip : public QWidget {
  Q_OBJECT
 public:
  /// The sample manager and the preset editors as the strip opens them. Each editor edits the
  /// live block and returns true for OK; the strip restores its copy otherwise.
  struct Editors {
    std::function<int(bool forceHidePatches)> chooseSample;
    std::function<bool(TDistortionCurve&)> distortion;
    std::function<bool(TGateMask&)> gateMask;
    std::function<bool(TVariatorSettings&, int slot)> variator;
    std::function<bool(TScratchSettings&, int slot)> scratch;
  };

  enum class PanelMode { Normal, Channel, Mix };

  /// Builds the strip as a child of `upperArea` (784 x 100) and its sliders in `lowerArea`.
  ChannelStrip(MainWindow& main, QWidget* upperArea, QWidget* lowerArea);

  Editors& editors() { return editors_; }

  /// Labels, sliders and both panels from the edit pattern (the pattern being heard while
  /// playing in sequencer mode).
  void refresh();
  /// "normal": both panels close; "channel": the pair-mixer panel closes and the channel panel
  /// opens for channel `index`; "mix": the channel panel closes and the pair-mixer panel opens
  /// for pair `index`.
  void setPanelMode(PanelMode mode, int index = 0);

  int currentChannel() const { return currentChannel_; }
  int currentPair() const { return currentPair_; }
  int hoverChannel() const { return hoverChannel_; }

  // ---- Sample menu.
  /// A click on a sample label: `channel` becomes the current channel and the menu opens at
  /// `globalPos` (or the sample manager, when only patches or nothing is listed).
  void openSampleMenu(int channel, const QPoint& globalPos);
  SampleMenu& sampleMenu() { return *sampleMenu_; }

  // ---- Channel panel buttons (current channel of the edit pattern).
  void editVariator();
  void editDistortion();
  void editScratch();
  void editTrigger();
  void editPitch();
  void copyChannelForward();

  // ---- Pair-mixer panel (current pair of the edit pattern).
  void setMixMode(int mode);
  void editGateMask();
  void copyPairForward();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction and views (ChannelStrip.cpp).
  void buildSidePanels();
  void buildChannelPanel();
  void buildMixPanel();
  void buildSliders(QWidget* lower);
  ImageButton* pictureButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                             const char* hint);
  const TPattern* shownRecord();
  void refreshLabels();
  void refreshChannelPanel(const TPattern* shown);
  void refreshMixPanel(const TPattern* shown);
  void openChannelPanel(int channel);
  void closeChannelPanel();
  void openMixPanel(int pair);
  void closeMixPanel();
  void placeNormalLayout();
  void place(QWidget* w, int x, int y, double divisor);
  double speedFactor() const;

  // Edits (StripEdits.cpp).
  void sampleChosen(const QString& item);
  void chooseWithManager(bool forceHidePatches);
  void assignSample(int slot);
  bool sliderEvent(QObject* watched, QEvent* event);
  void dragVolume(int channel, int top);
  void dragMaster(int top);
  void dragFeedback(int x);
  void dragSteps(int x);
  void dragSend(int x);
  void delayReleased();
  void showTip(QLabel* tip, int x, int y, const QString& text);
  void parkTip(QLabel* tip);
  void setHover(int channel);

  MainWindow& main_;
  Editors editors_;
  int currentChannel_ = 0, currentPair_ = 0, hoverChannel_ = -1;

  QWidget* leftPanel_ = nullptr;
  QWidget* pairPanel_ = nullptr;
  QWidget* rightPanel_ = nullptr;
  std::array<QLabel*, 6> lp_{};
  SampleMenu* sampleMenu_ = nullptr;

  QWidget* channelPanel_ = nullptr;
  QLabel* channelNameLabel_ = nullptr;
  QLabel* scratchBack_ = nullptr;
  QLabel* grayVariBack_ = nullptr;
  QLabel* coverPitch_ = nullptr;
  ImageButton* variatorBtn_ = nullptr;
  ImageButton* scratchBtn_ = nullptr;

  QWidget* mixPanel_ = nullptr;
  QLabel* mixPairLabel_ = nullptr;
  QLabel* mixLed_ = nullptr;
  QLabel* delSend_ = nullptr;
  QLabel* toolTipLabel2_ = nullptr;

  std::array<QLabel*, 6> v_{};
  QLabel* masterVol_ = nullptr;
  QLabel* delFB_ = nullptr;
  QLabel* delStepsL_ = nullptr;
  QLabel* toolTipLabel_ = nullptr;
  QWidget* lower_ = nullptr;

  // A slider drag in progress: the control, where the mouse and the control were at the press.
  QLabel* dragged_ = nullptr;
  QPoint pressMouse_;
  QPoint pressPos_;
};

}  // namespace vortel::ui
