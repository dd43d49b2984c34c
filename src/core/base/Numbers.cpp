#include "core/base/Numbers.h"

#include <cstdlib>

namespace vortel {

void NormalizeSamples(int16_t* data, size_t count) {
  int m = 0;
  for (size_t i = 0; i < count; ++i) {
    const int a = std::abs(int(data[i]));
    if (a > m) m = a;
  }
  if (m == 0) return;
  for (size_t i = 0; i < count; ++i)
    data[i] = int16_t(roundHalfEven(double(data[i]) * 32767.0 / double(m)));
}

}  // namespace vortel
