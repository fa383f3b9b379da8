// A horizontal track bar with a selection range: the part of the range
// between selectionStart() and selectionEnd() is drawn as a band on the
// groove with a mark at each end, under the thumb. Without a selection it
// looks like the skin's plain slider.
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int pixelOf(int value) const;
  QRect grooveRect() const;

  int selectionStart_ = 0;
  int selectionEnd_ = 0;
  bool selectionVisible_ = false;
};

}  // namespace kiru::skin
