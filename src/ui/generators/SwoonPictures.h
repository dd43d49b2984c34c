#pragma once
// Small pictures the SWooN editor paints: its lamps and keyboard markers, the grid arrows and
// the step numbers over the grid.
//
// Thread: UI (QPixmap).
#include <QColor>
#include <QPixmap>

namespace vortel::ui::pictures {

/// A round lamp or marker of 8 x 8 pixels.
QPixmap dot(const QColor& fill);
/// A triangle of 11 x 8 pixels pointing up.
QPixmap upArrow(const QColor& fill);
/// The numbers 1..steps, each centred in a cell `cellWidth` pixels wide and 14 high.
QPixmap stepNumbers(int steps, int cellWidth);

}  // namespace vortel::ui::pictures
