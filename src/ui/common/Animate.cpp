/*
 * Moves controls through a fixed array of slots and one timer. move() reuses the slot of a control
 * that is already moving, or claims a free one, and starts the timer. Each tick() steps every
 * moving slot and frees those that reached their target or whose widget was destroyed. active_
 * counts the moving slots, so freeSlot is only called on a moving slot. The timer stops when that
 * count drops to zero.
 */
#include "ui/common/Animate.h"

#include <cmath>

#include "core/base/Numbers.h"

namespace vortel::ui {

Animate::Animate(QObject* parent) : QObject(parent) {
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &Animate::tick);
}

void Animate::move(QWidget* control, int x, int y, double divisor) {
  Slot* slot = nullptr;
  for (Slot& s : slots_)
    if (s.moving && s.control == control) slot = &s;
  if (!slot)
    for (Slot& s : slots_)
      if (!s.moving) {
        slot = &s;
        ++active_;
        break;
      }
  if (!slot) return;
  slot->moving = true;
  slot->control = control;
  slot->targetX = x;
  slot->targetY = y;
  // A negative divisor is made positive; both axes share it.
  slot->divisorX = slot->divisorY = std::fabs(divisor);
  if (!timer_.isActive()) timer_.start();  // restarting would postpone the next tick
}

void Animate::freeSlot(Slot& s) {
  s = Slot{};
  --active_;
}

void Animate::cancelMoves(QWidget* control) {
  for (Slot& s : slots_)
    if (s.moving && s.control == control) freeSlot(s);
  if (active_ == 0) timer_.stop();
}

namespace {

/// The share 1/divisor of the distance, rounded; at least one pixel towards the target.
int stepTowards(int from, int to, double divisor) {
  if (from == to) return 0;
  // From 0 towards 100 with divisor 4 the step is 25; from 98 the share 0.5 rounds half-even to 0,
  // so the one-pixel minimum moves it to 99.
  const long step = roundHalfEven(double(to - from) / divisor);
  return step != 0 ? int(step) : (to > from ? 1 : -1);
}

}  // namespace

void Animate::tick() {
  for (Slot& s : slots_) {
    if (!s.moving) continue;
    QWidget* w = s.control;
    if (!w) {  // the control went away while moving
      freeSlot(s);
      continue;
    }
    const int dx = stepTowards(w->x(), s.targetX, s.divisorX);
    const int dy = stepTowards(w->y(), s.targetY, s.divisorY);
    if (dx || dy) w->move(w->x() + dx, w->y() + dy);
    // A slot is freed only when both coordinates have arrived.
    if (w->x() == s.targetX && w->y() == s.targetY) freeSlot(s);
  }
  if (active_ == 0) timer_.stop();
}

}  // namespace vortel::ui
