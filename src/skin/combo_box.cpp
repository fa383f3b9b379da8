/*
 * Paints the combo box as usual, then a small filled triangle over it 8.5 px from the right edge
 * and vertically centred, white when enabled and grey-blue when disabled.
 */
#include "skin/combo_box.h"

#include <QPainter>
#include <QPainterPath>

namespace kiru::skin {

void ComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(width() - 8.5, height() / 2.0 + 0.5);
  QPainterPath arrow;
  arrow.moveTo(centre + QPointF(-4, -2));
  arrow.lineTo(centre + QPointF(4, -2));
  arrow.lineTo(centre + QPointF(0, 2.5));
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0x8d, 0xa0, 0xab));
  p.drawPath(arrow);
}

}  // namespace kiru::skin
