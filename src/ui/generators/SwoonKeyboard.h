#pragma once
// `klavierBox` with the SWooN editor's on-screen keyboard `klavier`: nine octaves of 132 pixels,
// the first starting at x 10, giving notes 12..119 (12 x octave + semitone, octaves 1..9 from
// the left). The box shows a part of the keyboard and scrolls it; the markers `noteLed` (the
// selected channel's note) and `ghostNote1`..`ghostNote3` (the other channels' notes) sit on
// their keys and move with the keyboard. The markers let clicks through, so a click on a ghost
// note is a click on the keyboard at that point.
//
// Thread: UI.
#include <QWidget>
#include <array>

class QLabel;

namespace vortel::ui {

class SwoonKeyboard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFirstOctave = 10;   ///< x of the first octave on the keyboard
  static constexpr int kOctaveWidth = 132;
  static constexpr int kOctaves = 9;
  static constexpr int kBlackKeys = 30;     ///< black keys fill the upper 30 pixels
  static constexpr int kHeight = 62;
  static constexpr int kWidth = kFirstOctave + kOctaves * kOctaveWidth + 10;
  static constexpr int kScrollLeft = 24, kScrollRight = 334;  ///< `scrollHandle`'s range

  /// The note under a point of the keyboard, or -1 off the keys (left of x 10, past the ninth
  /// octave, above or below the keys).
  static int noteAt(QPoint keyboardPoint);
  /// Whether a note has a key (12..119).
  static bool hasKey(int note);
  /// Where a marker stands on the keyboard for a note with a key: x = key offset + 132 x
  /// (note div 12) - 122, y 18 on black keys and 40 on white ones.
  static QPoint markerPlace(int note);

  /// A box `boxWidth` pixels wide showing the keyboard from its left end.
  SwoonKeyboard(int boxWidth, QWidget* parent);

  /// Scrolls for `scrollHandle` at `handleLeft` (24..334): keyboard left =
  /// -round((handleLeft - 24) / 310 x (keyboard width - box width)).
  void scrollTo(int handleLeft);
  int keyboardLeft() const;
  QLabel* klavier() const { return klavier_; }

  /// Puts `noteLed` on `note` and the ghost notes on `ghosts`; a rest or a note without a key
  /// hides its marker.
  void showNotes(int note, const std::array<int, 3>& ghosts);

 Q_SIGNALS:
  /// A key was clicked.
  void keyClicked(int note);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void place(QLabel* marker, int note);

  QLabel* klavier_;
  QLabel* noteLed_;
  std::array<QLabel*, 3> ghosts_{};
};

}  // namespace vortel::ui
