/*
 * Builds a menu whose only entry is a grid of tool buttons, one per patch slot. Each button is
 * driven by a QAction whose object name holds the slot. Choosing a button closes the menu and
 * emits chosen with the slot read back from that name. Callers rebuild before each pop-up and get
 * the item count back; 0 means an empty menu.
 */
#include "ui/generators/PatchPopup.h"

#include <QGridLayout>
#include <QToolButton>
#include <QWidgetAction>

namespace vortel::ui {

namespace {
constexpr int kCaptionChars = 18;
const char* const kItemPrefix = "Sample";
}  // namespace

PatchPopup::PatchPopup(QWidget* parent) : QMenu(parent) { setObjectName("samplePop"); }

// With 30 items the divisor is 12, so items 12 and 24 open the second and third columns. With 100
// items it is 18, so items 18, 36, 54, 72 and 90 give six columns.
bool PatchPopup::breaksBefore(int i, int count) { return i > 0 && i % (count >= 90 ? 18 : 12) == 0; }

int PatchPopup::slotOf(const QAction* item) {
  // A null action or a foreign name gives -1, as do a non-numeric suffix and a number outside
  // 0..kSlots-1.
  if (!item || !item->objectName().startsWith(kItemPrefix)) return -1;
  bool ok = false;
  const int slot = item->objectName().mid(int(qstrlen(kItemPrefix))).toInt(&ok);
  return ok && slot >= 0 && slot < kSlots ? slot : -1;
}

int PatchPopup::rebuild(const SampleSlots& slots) {
  clear();
  // Items are also shown on tool buttons, so clear alone may leave them alive. Deleting the
  // leftover direct-child actions keeps them from piling up over rebuilds.
  for (QObject* old : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
  std::vector<int> patches;
  for (int k = 0; k < kSlots; ++k)
    if (slots[k].inUse && slots[k].kind == skPatch) patches.push_back(k);
  if (patches.empty()) return 0;

  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(0);
  const int count = int(patches.size());
  int column = 0, row = 0;
  for (int i = 0; i < count; ++i) {
    if (breaksBefore(i, count)) {
      ++column;
      row = 0;
    }
    const int k = patches[size_t(i)];
    // substr counts bytes of the std::string name, keeping at most kCaptionChars of them.
    auto* item = new QAction(QString::fromStdString(slots[k].name.substr(0, kCaptionChars)), this);
    // Slot 7 becomes "Sample007", which slotOf parses back to 7.
    item->setObjectName(QString("%1%2").arg(kItemPrefix).arg(k, 3, 10, QChar('0')));
    connect(item, &QAction::triggered, this, [this, item] {
      const int slot = slotOf(item);
      // The menu closes before chosen is emitted, so receivers act with it already gone.
      close();
      if (slot >= 0) Q_EMIT chosen(slot);
    });
    auto* button = new QToolButton(panel);
    button->setDefaultAction(item);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(button, row++, column);
  }
  auto* holder = new QWidgetAction(this);
  holder->setDefaultWidget(panel);
  addAction(holder);
  return count;
}

}  // namespace vortel::ui
