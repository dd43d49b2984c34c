#pragma once
// The program's pictures, painted in code in the main window's colours: backgrounds, image
// buttons (normal and pressed faces), the grip, the mode lamp, the built-in banner and the splash.
// Each is painted once and kept.
//
// Thread: UI (QPixmap).
#include <QColor>
#include <QPixmap>
#include <QRect>

class QPainter;
class QRectF;

namespace vortel::ui {

namespace colours {
inline const QColor kBack{105, 130, 105};      ///< main window and grid
inline const QColor kLight{157, 232, 153};     ///< selected cells, group marks
inline const QColor kPlaying{188, 75, 41};     ///< the measure being heard
inline const QColor kDark{75, 97, 74};         ///< gauge back, recesses, grid lines
inline const QColor kBright{127, 199, 123};    ///< gauge bar
inline const QColor kMaroon{113, 40, 52};      ///< loading window
inline const QColor kLabel{201, 248, 199};     ///< labels of the current channel
}  // namespace colours

namespace pictures {

enum class Button { Play, Stop, Rewind, Samples, TempoMinus, TempoPlus, Loop };

/// The normal or pressed face of an image button.
QPixmap button(Button which, bool pressed);
/// The loop/sequencer switch plate behind the mode lamp.
QPixmap loopToggle();
/// The mode lamp.
QPixmap loopLed();
/// The drag grip of the song grid, 156 x 9.
QPixmap grip();
/// The lower 784 x 250 area of the main window.
QPixmap mainBackBottom();
/// The upper 784 x 100 area of the main window.
QPixmap mainBackTop();
/// The built-in banner, 120 x 120.
QPixmap banner();
/// The splash picture, 450 x 350.
QPixmap splash();

/// A transparent picture of w x h pixels as the program lays it out, painted at the screen's
/// scale (two device pixels per pixel on a 2x screen), so pictures stay sharp on HiDPI screens.
QPixmap canvas(int w, int h);
/// The picture's area in layout pixels (`rect()` counts device pixels).
QRect area(const QPixmap& pm);

/// The painting of the buttons above, for pictures painted elsewhere in the same style: a
/// rounded plate raised (or pressed in), and the pictures' font.
void paintPlate(QPainter& p, const QRectF& r, bool pressed, double radius);
QFont pictureFont(int pixels, bool bold = true);

}  // namespace pictures
}  // namespace vortel::ui
