#pragma once
// A button drawn as a picture: while the left button holds it down it shows its pressed face,
// and it acts when released. The Space key of the main window presses and releases it the same
// way through press() and release().
#include <QPixmap>
#include <QWidget>

namespace vortel::ui {

class ImageButton : public QWidget {
  Q_OBJECT
 public:
  ImageButton(const QPixmap& face, const QPixmap& pressedFace, QWidget* parent);

  void setFaces(const QPixmap& face, const QPixmap& pressedFace);
  /// The pressed face shows; nothing happens yet.
  void press();
  /// Back to the normal face and, when it was pressed, clicked().
  void release();
  /// Back to the normal face without acting (the press was lost).
  void cancelPress();
  bool isPressed() const { return pressed_; }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap face_, pressedFace_;
  bool pressed_ = false;
};

}  // namespace vortel::ui
