// A combo box of the skin: the style sheet draws its body, this draws the
// arrow on its drop-down button.
#pragma once

#include <QComboBox>

namespace kiru::skin {

class ComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kiru::skin
