#pragma once
// What the two copy-forward dialogs share: the measure list and the range of target patterns.
//
// Thread: UI.
#include <QComboBox>
#include <QString>
#include <algorithm>

namespace vortel::ui {

/// "1 measure", "2 measures" .. "32 measures"; the ninth reads "9 measure".
inline QString measureName(int n) {
  return n == 1 || n == 9 ? QString("%1 measure").arg(n) : QString("%1 measures").arg(n);
}

/// The measure list `measureBox`, starting at "3 measures".
inline QComboBox* measureBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName("measureBox");
  for (int n = 1; n <= 32; ++n) box->addItem(measureName(n));
  box->setCurrentIndex(2);
  return box;
}

/// Last pattern written for list entry `entry`: edit + entry + 1, but never past the last of
/// the `allocated` patterns.
inline int lastForwardTarget(int edit, int entry, int allocated) {
  return std::min(edit + entry + 1, allocated - 1);
}

}  // namespace vortel::ui
