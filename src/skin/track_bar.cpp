#include "skin/track_bar.h"

#include <QMouseEvent>

namespace kiru::skin {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void TrackBar::mousePressEvent(QMouseEvent* event) {
  QSlider::mousePressEvent(event);
  emit mousePressed(event->position().toPoint().x());
}

void TrackBar::mouseMoveEvent(QMouseEvent* event) {
  QSlider::mouseMoveEvent(event);
  emit mouseMoved(event->position().toPoint().x());
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  emit mouseReleased(event->position().toPoint().x());
}

}  // namespace kiru::skin
