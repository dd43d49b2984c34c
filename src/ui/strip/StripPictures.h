#pragma once
// Pictures of the channel strip, painted in code in the main window's colours: the panels'
// backdrops, the picture buttons of the strip and its panels (normal and pressed faces), the
// slider knobs and tracks and the pair-mixer lamp. Each is painted once and kept.
//
// Thread: UI (QPixmap).
#include <QColor>
#include <QPixmap>
#include <QString>

namespace vortel::ui::strippictures {

/// Label colours: every sample label, the current channel's and the hover channel's.
inline const QColor kLabelNormal{157, 232, 153};
inline const QColor kLabelCurrent{201, 248, 199};
inline const QColor kLabelHover{215, 237, 214};
/// The value tooltips: white text on this colour.
inline const QColor kTipBack{193, 126, 137};

/// A picture button of `w` x `h` with a caption (normal or pressed face).
QPixmap textButton(const QString& caption, int w, int h, bool pressed);
/// The vertical volume knob (10 x 20) and the horizontal knob of the delay and send sliders.
QPixmap volumeKnob();
QPixmap sideKnob();
/// The groove a slider runs in, `w` x `h`.
QPixmap track(int w, int h);
/// The pair-mixer mode lamp.
QPixmap mixLed();
/// Backdrops: the three strip panels (left and right 144 x 100, pair 64 x 100), the channel
/// panel (432 x 100), its scratch unit backdrop and grey cover, and the pair-mixer panel
/// (430 x 100).
QPixmap sidePanelBack(int w);
QPixmap channelPanelBack();
QPixmap scratchBack();
QPixmap greyBack();
QPixmap mixPanelBack();
/// The pitch cover and the close areas of the two panels.
QPixmap pitchCover();
QPixmap closeArea(int w, int h);

}  // namespace vortel::ui::strippictures
