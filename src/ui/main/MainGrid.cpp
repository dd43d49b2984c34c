// The main window's song grid: reading the selection, the position numbers, the grip and the
// parts of the channel strip that stand in the lower area.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "core/base/Numbers.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongGrid.h"
#include "ui/strip/ChannelStrip.h"

namespace vortel::ui {

namespace {
// Matches the width of seqScroll_, the viewport the grid moves inside.
constexpr int kStripWidth = 519;  // visible part of the grid
// The grip's x runs from kGripLeft to kGripLeft + kGripTravel, that is from 7 to 371.
constexpr int kGripLeft = 7, kGripTravel = 364, kGripTop = 175;
}  // namespace

bool MainWindow::playing() const { return player_->playing(); }

int MainWindow::playingHighlight() const { return playing() && sequencerMode_ ? heardPattern_ : -1; }

void MainWindow::readSelection() {
  selStart_ = grid_->selectionStart();
  selCount_ = grid_->selectionCount();
  const int focus = grid_->focusColumn();
  // An unchanged focus column leaves the session, strip and grip alone; only the selection range
  // is taken.
  if (focus == session_.editPattern()) return;
  session_.selectPattern(focus, playing());
  patterns_.growForFocus(focus);
  refreshStrip();
  grid_->setColumnCount(AllocatedPatterns(session_.project()));
  placeGripFromGrid();
}

void MainWindow::afterSongReset() {
  patterns_.clearClipboard();
  partialLoadFolder_.clear();
  heardPattern_ = 0;
  grid_->setColumnCount(AllocatedPatterns(session_.project()));
  grid_->setFocusColumn(0);
  selStart_ = 0;
  selCount_ = 1;
  grid_->move(0, 0);
  seqGrip_->move(kGripLeft, kGripTop);
  grid_->update();
  refreshStrip();
}

void MainWindow::afterEdit() {
  grid_->setColumnCount(AllocatedPatterns(session_.project()));
  refreshPositionNumbers();
  grid_->update();
  refreshStrip();
}

// Both numbers are one-based: focus column 0 reads "1", and a SongEnd of 7 reads "8".
void MainWindow::refreshPositionNumbers() {
  patternLabel_->setText(QString::number(grid_->focusColumn() + 1));
  songLengthLabel_->setText(QString::number(SongEnd(session_.project()) + 1));
}

void MainWindow::refreshStrip() {
  int tempo;
  {
    std::lock_guard lock(session_.engineLock());
    tempo = session_.sequencer().currentTempo();
  }
  // The LED sits at y 230 in sequencer mode and at 213 otherwise, which is also where
  // buildLowerArea first puts it.
  loopLed_->move(554, sequencerMode_ ? 230 : 213);
  animated_->setChecked(settings_.animatedUI);
  speedMenu_->setEnabled(settings_.animatedUI);
  refreshPositionNumbers();
  strip_->refresh();
  // Writing the box runs its change rule, which makes this the song tempo.
  tempoBox_->setText(QString::number(tempo));
}

void MainWindow::placeGripFromGrid() {
  const double width = double(grid_->columnCount()) * SongGrid::kColumnPitch;
  // The grip follows the scroll over the full grid width: a grid moved left by half its width puts
  // the grip at 7 + round(0.5 * 364) = 189.
  const int x = kGripLeft + int(roundHalfEven(std::abs(grid_->x()) / width * kGripTravel));
  seqGrip_->move(x, kGripTop);
}

void MainWindow::scrollFromGrip(int gripX) {
  gripX = std::clamp(gripX, kGripLeft, kGripLeft + kGripTravel);
  seqGrip_->move(gripX, kGripTop);
  const int width = grid_->columnCount() * SongGrid::kColumnPitch;
  // Maps the grip's share of its travel onto the overhang past the strip, floored at 0 for a grid
  // narrower than the strip; a grip at 189 gives half the overhang.
  const long left = std::max(0L, roundHalfEven(double(width - kStripWidth) * (gripX - kGripLeft) / kGripTravel));
  grid_->move(-int(left), 0);
}

void MainWindow::keepColumnVisible(int column) {
  const int cellLeft = column * SongGrid::kColumnPitch;
  int left = grid_->x();
  // Scrolls only as far as needed, aligning the cell to whichever edge it crosses; moveGrid then
  // clamps the result.
  if (cellLeft + left < 0) left = -cellLeft;
  if (cellLeft + SongGrid::kCellSize + left > kStripWidth) left = kStripWidth - cellLeft - SongGrid::kCellSize;
  moveGrid(left);
}

void MainWindow::scrollGridBy(int columns) { moveGrid(grid_->x() - columns * SongGrid::kColumnPitch); }

void MainWindow::moveGrid(int left) {
  // widest is how far the grid overhangs the strip; it is 0 when the grid fits, so the grid then
  // stays at 0.
  const int widest = std::max(0, grid_->columnCount() * SongGrid::kColumnPitch - kStripWidth);
  grid_->move(std::clamp(left, -widest, 0), 0);
  placeGripFromGrid();
}

}  // namespace vortel::ui
