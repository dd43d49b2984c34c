#include "core/engine/Delay.h"

#include <algorithm>

namespace vortel {

int32_t TDelay::lengthFor(int tempo, int sixteenths) {
  if (sixteenths <= 0) return kZeroStepsLength;
  tempo = std::max(tempo, 1);
  const double frames = 661500.0 / double(tempo) * double(sixteenths);
  if (frames >= double(kMaxLength)) return kMaxLength;
  return int32_t(std::max(1L, roundHalfEven(frames)));
}

void TDelay::Setup(int tempo, int sixteenths, double feedback) {
  const uint32_t end = uint32_t(lengthFor(tempo, sixteenths));
  // A new length brings other cells within reach, which the quiet frames counted so far need
  // not have rewritten: count again.
  if (end != end_) quiet_ = 0;
  end_ = end;
  feedback_ = feedback;
}

}  // namespace vortel
