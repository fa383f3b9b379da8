// A spin edit of the skin whose number changes only by its arrows and the
// arrow keys: typing, paging and the mouse wheel leave it alone.
#pragma once

#include <QSpinBox>

namespace kiru::skin {

class SpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit SpinEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A spin edit at place holding minimum..maximum, stepping by step.
SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, QRect place, int minimum, int maximum, int step);

}  // namespace kiru::skin
