/*
 * Paints the skin's horizontal slider in three passes: groove, an optional selection band with end
 * marks, then the thumb. The selection is held as two plain ints plus a visible flag, and setting
 * either end makes it visible. pixelOf maps a value to the thumb centre's x, so the band's ends
 * meet the thumb. Each mouse press, move and release is passed to QSlider first and then sent out
 * as a signal carrying x.
 */
#include "skin/track_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "skin/skin_look.h"

namespace kiru::skin {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setCursor(Qt::PointingHandCursor);
  setTickPosition(QSlider::NoTicks);
}

void TrackBar::setSelectionStart(int value) { setSelection(value, selectionEnd_); }

void TrackBar::setSelectionEnd(int value) { setSelection(selectionStart_, value); }

void TrackBar::setSelection(int start, int end) {
  selectionStart_ = start;
  selectionEnd_ = end;
  setSelectionVisible(true);
}

void TrackBar::setSelectionVisible(bool visible) {
  if (visible && !subPageHidden_) {
    // The band shows the selection; a filled part left of the thumb would hide it.
    subPageHidden_ = true;
    // Runs once because of subPageHidden_. The rule is appended, so earlier rules stay, and a
    // later setSelectionVisible(false) does not restore the sub-page fill.
    setStyleSheet(styleSheet() + QStringLiteral(" QSlider::sub-page:horizontal { background: transparent; }"));
  }
  selectionVisible_ = visible;
  update();
}

QRect TrackBar::grooveRect() const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
}

// Where the thumb's centre stands at `value`, so the band ends line up with
// the thumb set to the same second.
int TrackBar::pixelOf(int value) const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  // span is how far the thumb's left edge can travel. With a 200 px groove and a 10 px handle,
  // span is 190, so the minimum maps to left+5 and the maximum to left+195. A groove narrower than
  // the handle gives span 0.
  const int span = groove.width() - handle.width();
  return groove.left() + handle.width() / 2 +
         QStyle::sliderPositionFromValue(minimum(), maximum(), value, std::max(span, 0), opt.upsideDown);
}

QRect TrackBar::selectionRect() const {
  // The band is clipped to the range. With range 0..100 and selection 120..150, from is 120 and to
  // is 100, so from > to and the result is empty.
  const int from = std::max(selectionStart_, minimum());
  const int to = std::min(selectionEnd_, maximum());
  if (!selectionVisible_ || from > to) return {};
  const QRect groove = grooveRect();
  const int left = pixelOf(from);
  const int right = pixelOf(to);
  const int middle = groove.center().y();
  // The corners are inclusive, so the band is 7 px tall, and it is at least 2 px wide when both
  // ends map to the same pixel.
  return QRect(QPoint(left, middle - 3), QPoint(std::max(right, left + 1), middle + 3));
}

void TrackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QStyleOptionSlider opt;
  initStyleOption(&opt);

  // The groove, then the selection band over it, then the thumb on top.
  opt.subControls = QStyle::SC_SliderGroove;
  style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);

  if (const QRect band = selectionRect(); !band.isEmpty()) {
    const QColor fill = isEnabled() ? colour::Accent : colour::Silver;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(band, 2, 2);
    // A small triangle below each end, as the classic bar marks its selection.
    p.setBrush(isEnabled() ? colour::Text : colour::Silver);
    // Each mark is a 6 px wide, 4 px tall triangle whose tip sits 2 px below the band.
    for (const int x : {band.left(), band.right()}) {
      const QPointF tip(x + 0.5, band.bottom() + 2);
      const QPointF mark[] = {tip, tip + QPointF(-3, 4), tip + QPointF(3, 4)};
      p.drawPolygon(mark, 3);
    }
  }

  opt.subControls = QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
  QSlider::mousePressEvent(event);
  // The position is truncated to whole pixels before the signal is sent.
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
