/*
 * Implements the skin's spin edit, a QSpinBox whose value moves only through its arrow buttons and
 * the Up and Down keys, with arrow glyphs painted over the buttons that the style sheet draws.
 * MakeSpinEdit builds one at a fixed place with the label font, a range and a step.
 */
#include "skin/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSpinBox>

#include "skin/skin_look.h"

namespace kiru::skin {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
  // Read-only so the text field can't be edited; the value changes only through stepping.
  lineEdit()->setReadOnly(true);
  setFocusPolicy(Qt::StrongFocus);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      QSpinBox::keyPressEvent(event);
      return;
    // Page Up and Page Down also land here, so paging never steps the value.
    default:
      // Enter and Escape reach the dialog; everything else is refused.
      event->ignore();
  }
}

// Ignored so the wheel event goes on to the parent instead of changing the value.
void SpinEdit::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SpinEdit::paintEvent(QPaintEvent* event) {
  QSpinBox::paintEvent(event);
  // The style sheet draws the arrow buttons' bodies; the arrows are ours.
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Draws a 7 px wide, 4 px tall triangle centred in the button; direction 1 puts the base below
  // the tip (up arrow) and -1 flips it.
  const auto arrow = [&](QStyle::SubControl control, StepEnabledFlag flag, qreal direction) {
    const QRectF box = style()->subControlRect(QStyle::CC_SpinBox, &option, control, this);
    const QPointF centre = box.center() + QPointF(0.5, 0.5);
    QPainterPath path;
    path.moveTo(centre + QPointF(-3.5, 2 * direction));
    path.lineTo(centre + QPointF(3.5, 2 * direction));
    path.lineTo(centre + QPointF(0, -2 * direction));
    path.closeSubpath();
    // Grey when the widget is disabled or the value already sits at that end of the range.
    p.setBrush(isEnabled() && (stepEnabled() & flag) ? QColor(Qt::white) : QColor(0x8d, 0xa0, 0xab));
    p.drawPath(path);
  };
  arrow(QStyle::SC_SpinBoxUp, StepUpEnabled, 1);
  arrow(QStyle::SC_SpinBoxDown, StepDownEnabled, -1);
}

SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, QRect place, int minimum, int maximum, int step) {
  auto* edit = new SpinEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(place);
  edit->setFont(LabelFont());
  edit->setRange(minimum, maximum);
  edit->setSingleStep(step);
  return edit;
}

}  // namespace kiru::skin
