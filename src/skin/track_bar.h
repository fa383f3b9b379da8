// The skinned horizontal track bar. It can show a selection range: the part
// of the range between selectionStart() and selectionEnd() is drawn as a
// band on the groove with a mark at each end, under the thumb; without a
// selection it looks like the skin's plain slider. It also tells its owner
// about the mouse being pressed, moved and released on it, after the slider
// itself has acted on each (so the position is already the one under the
// mouse).
#pragma once

#include <QSlider>

namespace kiru::skin {

class TrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TrackBar(QWidget* parent = nullptr);

  // The selection is kept as given (the bar's owner keeps it in order);
  // only the part inside the range is drawn.
  void setSelectionStart(int value);
  void setSelectionEnd(int value);
  void setSelection(int start, int end);
  int selectionStart() const { return selectionStart_; }
  int selectionEnd() const { return selectionEnd_; }
  void setSelectionVisible(bool visible);

  // The band's pixels, for the bar's owner and for tests; empty when no part
  // of the selection lies in the range.
  QRect selectionRect() const;

 signals:
  // x is the mouse's position relative to the bar's left edge.
  void mousePressed(int x);
  void mouseMoved(int x);
  void mouseReleased(int x);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int pixelOf(int value) const;
  QRect grooveRect() const;

  int selectionStart_ = 0;
  int selectionEnd_ = 0;
  bool selectionVisible_ = false;
  bool subPageHidden_ = false;
};

}  // namespace kiru::skin
