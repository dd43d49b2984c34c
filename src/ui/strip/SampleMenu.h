#pragma once
// The sample menu (`SampleMenu`): a pop-up grid of the listed samples under "Sample Manager" and
// "Clear", rebuilt each time it opens. Items stand in columns of 20 rows when 90 or more samples
// are listed, else of 12; the three top items count as rows of the first column.
//
// Thread: UI.
#include <QFrame>
#include <QString>
#include <utility>
#include <vector>

namespace vortel::ui {

class SampleMenu : public QFrame {
  Q_OBJECT
 public:
  explicit SampleMenu(QWidget* parent);

  /// Rows per column for `listed` samples.
  static int rowsFor(int listed) { return listed >= 90 ? 20 : 12; }

  /// Removes every item and creates "Sample Manager" (`SManReq`), "Clear" (`ClrChnReq`), a
  /// separator and one item per (slot, name) in order: caption the first 18 characters of the
  /// name, item name "TI" and the slot in three digits.
  void build(const std::vector<std::pair<int, QString>>& samples);
  /// Shows the grid with its top left corner at `globalPos`.
  void popup(const QPoint& globalPos);
  /// Number of entries in each column, left to right (separator included).
  const std::vector<int>& columnSizes() const { return columns_; }

  /// Chooses the item named `itemName` as a click does: closes the menu and reports it.
  void choose(const QString& itemName);

 Q_SIGNALS:
  void chosen(const QString& itemName);

 private:
  std::vector<int> columns_;
};

}  // namespace vortel::ui
