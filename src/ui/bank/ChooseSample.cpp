#include "ui/bank/ChooseSample.h"

namespace vortel::ui {

// Placeholder until the sample manager lands: nothing is chosen.
int chooseSample(MainWindow&, bool) { return -1; }

}  // namespace vortel::ui
