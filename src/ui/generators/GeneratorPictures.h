#pragma once
// Small pictures the generator editors paint for their handles, buttons and check boxes, in the
// program's green colours.
//
// Thread: UI (QPixmap).
#include <QColor>
#include <QPixmap>
#include <QString>

namespace vortel::ui::pictures {

inline const QColor kHandle{201, 248, 199};
inline const QColor kHandleDark{157, 232, 153};
inline const QColor kPlate{127, 199, 123};

/// A rounded plate of w x h in `fill`, with an optional caption drawn as given (no mnemonics);
/// the pressed face is darker and its caption one pixel lower.
QPixmap plate(int w, int h, const QColor& fill, const QString& caption = {}, bool pressed = false);
/// The `checkOn` / `checkOff` pictures.
QPixmap check(bool on);

}  // namespace vortel::ui::pictures
