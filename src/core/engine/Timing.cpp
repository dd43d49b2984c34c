/*
 * Converts a tempo into the frame lengths of a step, sixteenth, pattern, tick and tail.
 */
#include "core/engine/Timing.h"

#include "core/base/Numbers.h"

namespace vortel {

SequencerTiming timingForTempo(int tempo) {
  tempo = clampTempo(tempo);
  SequencerTiming t;
  int32_t step = int32_t(roundHalfEven(2646000.0 / (4.0 * double(tempo)) / 2.0));
  // Forces the step to be even; tempo 30 gives 11025, stored as 11024.
  if (step % 2 != 0) step -= 1;
  t.samplesPerStep = step;
  t.samplesPerSixteenth = 2 * step;
  t.samplesPerPattern = 32 * step;
  t.samplesPerTick = int32_t(roundHalfEven(double(step) / 4.0));
  t.tailLength = t.samplesPerPattern / 3;
  return t;
}

}  // namespace vortel
