// The skinned horizontal track bar: a slider that also tells its owner about
// the mouse being pressed, moved and released on it, after the slider itself
// has acted on each (so the position is already the one under the mouse).
#pragma once

#include <QSlider>

namespace kiru::skin {

class TrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TrackBar(QWidget* parent = nullptr);

 signals:
  // x is the mouse's position relative to the bar's left edge.
  void mousePressed(int x);
  void mouseMoved(int x);
  void mouseReleased(int x);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kiru::skin
