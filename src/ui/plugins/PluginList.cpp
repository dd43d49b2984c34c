/*
 * Builds the shared chooser dialog with fixed geometry and keeps `lines_` parallel to the list
 * widget's rows, so a row number indexes both. setLines refills the two together and then calls
 * plugListClick, which is also the handler for the list's row changes. User clicks and
 * programmatic selection therefore take the same path to the detail fields. selectedEntry and
 * selectedName map the current row back to a line.
 */
#include "ui/plugins/PluginList.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ui/plugins/OkCancel.h"

namespace vortel::ui {

PluginList::PluginList(const char* objectName, const QString& caption, const QString& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      plugList_(new QListWidget(this)),
      plugDesc_(new QPlainTextEdit(this)),
      authorLabel_(new QLabel(this)),
      copyrightLabel_(new QLabel(this)) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setFixedSize(344, 300);
  (new QLabel(prompt, this))->setGeometry(8, 6, 328, 16);
  plugList_->setObjectName("plugList");
  plugList_->setGeometry(8, 24, 328, 104);
  (new QLabel("Description:", this))->setGeometry(8, 134, 328, 16);
  plugDesc_->setObjectName("plugDesc");
  plugDesc_->setGeometry(8, 152, 328, 64);
  plugDesc_->setReadOnly(true);
  authorLabel_->setObjectName("authorLabel");
  authorLabel_->setGeometry(8, 222, 328, 16);
  copyrightLabel_->setObjectName("copyrightLabel");
  copyrightLabel_->setGeometry(8, 240, 328, 16);
  // The button addOkCancel returns accepts only while a row is selected, so after Accepted,
  // selectedEntry and selectedName always refer to a real line.
  connect(addOkCancel(this, 168, 266, false), &QPushButton::clicked, this, [this] {
    if (plugList_->currentRow() >= 0) accept();
  });
  connect(plugList_, &QListWidget::currentRowChanged, this, &PluginList::plugListClick);
}

// `lines` is taken by value and kept first, with the table's plug-ins appended after it. For
// example, two caller lines and three plug-ins of `kind` give rows 0 and 1 for the caller's lines
// and rows 2 to 4 carrying their table indices.
void PluginList::setLines(const PluginTable& table, int kind, std::vector<Line> lines) {
  for (int i : table.indices(kind)) {
    const TPlugin& p = table.entry(i);
    lines.push_back({QString::fromStdString(p.name), QString::fromStdString(p.description),
                     QString::fromStdString(p.author), QString::fromStdString(p.copyright), i});
  }
  lines_ = std::move(lines);
  // Without the blocker, clear and addItem would fire currentRowChanged into plugListClick while
  // the rows and `lines_` disagree; the explicit call below makes the single update instead.
  const QSignalBlocker block(plugList_);
  plugList_->clear();
  for (const Line& l : lines_) plugList_->addItem(l.name);
  plugListClick(lines_.empty() ? -1 : 0);
}

void PluginList::plugListClick(int row) {
  // The blocker keeps setCurrentRow from calling back into this method through currentRowChanged.
  if (plugList_->currentRow() != row) {
    const QSignalBlocker block(plugList_);
    plugList_->setCurrentRow(row);
  }
  // A default Line has empty texts, so row -1 or a row past `lines_` blanks the details.
  const Line none;
  const Line& l = row >= 0 && size_t(row) < lines_.size() ? lines_[size_t(row)] : none;
  plugDesc_->setPlainText(l.description);
  authorLabel_->setText(l.author);
  copyrightLabel_->setText(l.copyright);
}

int PluginList::selectedEntry() const {
  const int row = plugList_->currentRow();
  // Caller-supplied lines return their own `entry`, which is -1 unless the caller set it.
  return row >= 0 && size_t(row) < lines_.size() ? lines_[size_t(row)].entry : -1;
}

QString PluginList::selectedName() const {
  const int row = plugList_->currentRow();
  return row >= 0 && size_t(row) < lines_.size() ? lines_[size_t(row)].name : QString();
}

}  // namespace vortel::ui
