#pragma once
// The song grid (`Grid`): one row of measures, 25 x 25 pixel cells with 1-pixel lines, as wide as
// the allocated patterns (26 pixels each). It sits in a 519-pixel strip and is scrolled by moving
// it left (the grip does that). Range selection with the mouse (drag, Shift+click) and the keys
// (Left, Right, Home, End, with Shift extending); every such change is announced for the main
// window to read. A drag past either end of the strip moves the focus on column by column while
// the main window scrolls it into view, so nothing out of sight is selected; the mouse wheel
// asks to scroll.
//
// Thread: UI.
#include <QWidget>
#include <functional>

class QTimer;

namespace vortel::ui {

class SongGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCellSize = 25;
  static constexpr int kColumnPitch = 26;  ///< cell plus line
  static constexpr int kMaxSelection = 128;

  explicit SongGrid(QWidget* strip);

  /// Columns (the allocated patterns); the width becomes columns x 26.
  void setColumnCount(int columns);
  int columnCount() const { return columns_; }

  int focusColumn() const { return focus_; }
  int selectionStart() const { return std::min(anchor_, focus_); }
  int selectionEnd() const { return std::max(anchor_, focus_); }
  /// |end - start| + 1, at most 128.
  int selectionCount() const { return std::min(selectionEnd() - selectionStart() + 1, kMaxSelection); }
  /// Focus and selection on one column, without announcing it (Rewind).
  void setFocusColumn(int column);
  /// Focus on `column` with the selection anchored at `anchor`, announced as the user's choice.
  void selectRange(int anchor, int column);

  /// What the cells show: whether pattern i is drawn as a block (it has a sample, or is 0), and
  /// which pattern is highlighted as playing (-1: none).
  void setCellSource(std::function<bool(int)> hasBlock, std::function<int()> playing);

  /// Column under x (grid coordinates), held to the columns.
  int columnAt(int x) const;

 Q_SIGNALS:
  /// Focus or range changed, or a click, double click, release or focus entry happened.
  void selectionRead();
  /// A mouse button went down on the grid (after the cell was selected).
  void mouseDown();
  /// The focus moved by a key or a drag: the main window keeps the column in view.
  void focusMoved();
  /// The wheel turned over the grid: scroll by `columns` (negative: towards the start).
  void wheelScrolled(int columns);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  /// Moves the focus to `column` during a drag, announced and kept in view.
  void dragTo(int column);

  int columns_ = 1;
  int anchor_ = 0;
  int focus_ = 0;
  std::function<bool(int)> hasBlock_;
  std::function<int()> playing_;
  QTimer* dragScroll_;
  int dragDirection_ = 0;  ///< -1 or 1 while a drag is past an end of the strip
};

}  // namespace vortel::ui
