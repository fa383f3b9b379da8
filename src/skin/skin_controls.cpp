#include "skin/skin_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "skin/combo_box.h"

namespace kiru::skin {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QPoint place, const QFont& font) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  label->move(place);
  label->adjustSize();
  return label;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, QRect place, const QStringList& items) {
  auto* box = new ComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(place);
  box->setFont(LabelFont());
  box->addItems(items);
  return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->setFont(LabelFont());
  return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, QRect place) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(place);
  group->setFont(LabelFont(11, true));
  return group;
}

}  // namespace kiru::skin
