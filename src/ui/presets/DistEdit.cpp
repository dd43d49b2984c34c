/*
 * Draws a distortion curve and edits it in place. CurveView paints straight from the live block it
 * references and forwards drags and releases to DistEdit, which changes that block under the
 * engine lock and repaints. Dragging sets one control point and fills the segment after it;
 * releasing re-interpolates all segments. The slider and three level buttons go through setFlat,
 * and the preset panel is bound to the same block and lock and repaints the view when a preset is
 * used.
 */
#include "ui/presets/DistEdit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "ui/presets/EditorMath.h"
#include "ui/presets/PresetPanel.h"

namespace vortel::ui {

namespace {

/// The curve picture; mouse moves with the left button held and releases go to the editor.
class CurveView : public QWidget {
 public:
  CurveView(DistEdit& editor, const TDistortionCurve& curve, QWidget* parent)
      : QWidget(parent), editor_(editor), curve_(curve) {
    setObjectName("curveView");
    // The width is 26 × 16 + 1 = 417 pixels, so point 16 at x = 416 still lies inside the view.
    setFixedSize(kCurvePointSpacing * (kCurvePoints - 1) + 1, curveY(0) + 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colourOf(8112255));
    p.setPen(colourOf(4874571));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::white, 1));
    QPoint last(0, curveY(curve_.amount[0]));
    for (int i = 1; i < kCurvePoints; ++i) {
      // Only the control amounts, every 8th entry up to amount[128], are drawn; the interpolated
      // ones in between are not read.
      const QPoint next(kCurvePointSpacing * i, curveY(curve_.amount[8 * i]));
      p.drawLine(last, next);
      last = next;
    }
  }
  // A press is handled as a move, so a single click sets a point without any dragging.
  void mousePressEvent(QMouseEvent* e) override { mouseMoveEvent(e); }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Moves without the left button held are ignored.
    if (e->buttons() & Qt::LeftButton) editor_.dragTo(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent*) override { editor_.releaseView(); }

 private:
  DistEdit& editor_;
  const TDistortionCurve& curve_;
};

}  // namespace

DistEdit::DistEdit(TDistortionCurve& live, std::mutex& engineLock, PresetList<TDistortionCurve>& presets,
                   const std::string& folder, QWidget* parent)
    : QDialog(parent), live_(live), lock_(engineLock) {
  setObjectName("DistEdit");
  setWindowTitle("Distortion Curve Editor");
  view_ = new CurveView(*this, live_, this);
  view_->move(8, 8);
  const int below = view_->y() + view_->height() + 10;

  auto* label = new QLabel("Flat distortion level:", this);
  label->setGeometry(8, below, 140, 20);
  distBar_ = new QSlider(Qt::Horizontal, this);
  distBar_->setObjectName("distBar");
  distBar_->setRange(0, kMaxDrive);
  distBar_->setGeometry(150, below, 275, 22);
  connect(distBar_, &QSlider::valueChanged, this, &DistEdit::setFlat);
  // The level buttons use 0, 22 and kMaxDrive (63).
  const std::pair<const char*, int> levels[] = {{"Clean", 0}, {"Medium", 22}, {"Maximum", kMaxDrive}};
  int x = 8;
  for (const auto& [text, level] : levels) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString(text).toLower() + "Btn");
    b->setGeometry(x, below + 30, 90, 26);
    b->setAutoDefault(false);
    // The level is captured by copy into the lambda, since a structured binding cannot be captured
    // directly in C++17.
    connect(b, &QPushButton::clicked, this, [this, level = level] { setFlat(level); });
    x += 98;
  }

  // The binding shares `live_` and `lock_`, so loading a preset changes the same block the view
  // paints.
  panel_ = new PresetPanel(std::make_unique<PresetBinding<TDistortionCurve>>(presets, folder, live_, lock_),
                           "Distortion Curve", this);
  panel_->setGeometry(view_->width() + 18, 8, 180, below + 20);
  connect(panel_, &PresetPanel::used, view_, qOverload<>(&QWidget::update));
  // The x position lines the buttons up with the panel's right edge, minus their 168-pixel span.
  addOkCancel(this, view_->width() + 18 + 180 - 168, below + 30);
  setFixedSize(view_->width() + 18 + 180 + 8, below + 64);
}

void DistEdit::dragTo(int x, int y) {
  // For example, x = 60 gives 60 / 26 ≈ 2.31, which is point 2, and y then sets amount[16].
  const int a = curvePointAt(x);
  {
    std::lock_guard guard(lock_);
    live_.amount[8 * a] = uint8_t(curveValueAt(y));
    // Only the segment from point a to a + 1 is refilled. The segment ending at a stays bent until
    // the release, and a = 16 refills nothing.
    interpolateSegment(live_, a);
  }
  view_->update();
}

void DistEdit::releaseView() {
  {
    std::lock_guard guard(lock_);
    interpolateCurve(live_);
  }
  view_->update();
}

void DistEdit::setFlat(int level) {
  {
    // The blocker stops the slider's valueChanged from calling setFlat a second time.
    const QSignalBlocker quiet(distBar_);
    distBar_->setValue(level);
  }
  {
    std::lock_guard guard(lock_);
    flatCurve(live_, level);
  }
  view_->update();
}

}  // namespace vortel::ui
