/*
 * Shows the 32 gates of a live gate mask as cells and toggles one gate per mouse release. GateView
 * paints from the block it references and hands release positions to GateEdit, which flips the
 * gate under the engine lock and repaints. The preset panel is bound to the same block and lock
 * and repaints the view when a preset is used.
 */
#include "ui/presets/GateEdit.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/presets/EditorMath.h"
#include "ui/presets/PresetPanel.h"

namespace vortel::ui {

namespace {

class GateView : public QWidget {
 public:
  GateView(GateEdit& editor, const TGateMask& mask, QWidget* parent) : QWidget(parent), editor_(editor), mask_(mask) {
    setObjectName("gateView");
    // The view is 32 × 13 + 1 = 417 pixels wide and 101 high, the extra pixel holding the cells'
    // outline.
    setFixedSize(32 * kGateCellWidth + 1, 101);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (int i = 0; i < 32; ++i) {
      const QRect cell(kGateCellWidth * i, 0, kGateCellWidth, 100);
      // Any non-zero byte is drawn in the open colour.
      p.fillRect(cell, colourOf(mask_.gate[i] != 0 ? 8112255 : 4874571));
      p.setPen(Qt::white);
      p.drawRect(cell);
    }
  }
  // Only the release counts, with any button; a drag therefore toggles the cell under the release
  // point and nothing on the way.
  void mouseReleaseEvent(QMouseEvent* e) override { editor_.releaseAt(e->position().toPoint().x()); }

 private:
  GateEdit& editor_;
  const TGateMask& mask_;
};

}  // namespace

GateEdit::GateEdit(TGateMask& live, std::mutex& engineLock, PresetList<TGateMask>& presets, const std::string& folder,
                   QWidget* parent)
    : QDialog(parent), live_(live), lock_(engineLock) {
  setObjectName("GateEdit");
  setWindowTitle("Gate-Mask Editor");
  view_ = new GateView(*this, live_, this);
  view_->move(8, 8);
  panel_ = new PresetPanel(std::make_unique<PresetBinding<TGateMask>>(presets, folder, live_, lock_),
                           "User Gatemask", this);
  const int right = view_->x() + view_->width() + 10;
  panel_->setGeometry(right, 8, 180, 150);
  connect(panel_, &PresetPanel::used, view_, qOverload<>(&QWidget::update));
  // OK and Cancel sit below the panel, aligned to its right edge.
  addOkCancel(this, right + 180 - 168, 166);
  setFixedSize(right + 180 + 8, 200);
}

void GateEdit::releaseAt(int x) {
  {
    std::lock_guard guard(lock_);
    // An x past the last cell toggles cell 31, and x below zero toggles cell 0.
    toggleGate(live_, gateCellAt(x));
  }
  view_->update();
}

}  // namespace vortel::ui
