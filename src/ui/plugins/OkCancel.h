#pragma once
// The "Ok" (`okBtn`, default) and "Cancel" (`cancelBtn`) buttons at the bottom right of the
// render and plug-in dialogs, Ok at (x, y) and Cancel beside it. Cancel rejects; Ok accepts
// unless the caller connects it itself (`okAccepts` false).
//
// Thread: UI.
#include <QDialog>
#include <QPushButton>

namespace vortel::ui {

inline QPushButton* addOkCancel(QDialog* d, int x, int y, bool okAccepts = true) {
  auto* ok = new QPushButton("Ok", d);
  ok->setObjectName("okBtn");
  ok->setGeometry(x, y, 80, 26);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", d);
  cancel->setObjectName("cancelBtn");
  cancel->setGeometry(x + 88, y, 80, 26);
  if (okAccepts) QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  return ok;
}

}  // namespace vortel::ui
