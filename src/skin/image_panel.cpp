/*
 * Holds a pixmap and paints it stretched over the whole widget, drawing nothing while it is null;
 * each press on the panel is sent as mouseDown before the default handling.
 */
#include "skin/image_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace kiru::skin {

ImagePanel::ImagePanel(QWidget* parent) : QWidget(parent) {}

void ImagePanel::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void ImagePanel::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(rect(), picture_);
}

void ImagePanel::mousePressEvent(QMouseEvent* event) {
  emit mouseDown(event->button(), event->position().toPoint());
  QWidget::mousePressEvent(event);
}

}  // namespace kiru::skin
