#pragma once
// The animation queue: windows and panels glide to a target position. Each tick of a 22 ms timer
// moves every queued control by 1/divisor of its remaining distance (at least one pixel), so the
// movement slows down as it arrives; a divisor below 1 overshoots and swings in. 128 slots; the
// timer runs only while something moves.
//
// Thread: UI.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

namespace vortel::ui {

class Animate : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSlots = 128;
  static constexpr int kIntervalMs = 22;

  explicit Animate(QObject* parent = nullptr);

  /// Queues a move of `control` to (x, y); a control already moving keeps its slot and takes the
  /// new target and divisor. Ignored when all slots are taken.
  void move(QWidget* control, int x, int y, double divisor);
  /// Stops every move of `control` where it stands.
  void cancelMoves(QWidget* control);

  /// One timer step (the timer calls it; tests call it directly).
  void tick();
  int activeMoves() const { return active_; }
  bool timerRunning() const { return timer_.isActive(); }

 private:
  struct Slot {
    QPointer<QWidget> control;
    bool moving = false;
    int targetX = 0, targetY = 0;
    double divisorX = 1, divisorY = 1;
  };
  void freeSlot(Slot& s);

  std::array<Slot, kSlots> slots_;
  int active_ = 0;
  QTimer timer_;
};

}  // namespace vortel::ui
