// A panel that shows a picture behind its child controls.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace kiru::skin {

class ImagePanel : public QWidget {
  Q_OBJECT
 public:
  explicit ImagePanel(QWidget* parent = nullptr);

  void setPicture(const QPixmap& picture);
  QPixmap picture() const { return picture_; }

 signals:
  // Any mouse button pressed on the panel itself (not on a child control).
  void mouseDown(Qt::MouseButton button, QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace kiru::skin
