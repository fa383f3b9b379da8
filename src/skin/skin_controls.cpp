/*
 * Builds plain controls owned by the given parent widget. Each gets an object name converted from
 * a Latin-1 string, a position and a font, and the new control is returned to the caller.
 */
#include "skin/skin_controls.h"

#include <QLabel>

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

}  // namespace kiru::skin
