// Makers of the skin's plain controls, so every window places them alike:
// named (for tests and look-ups), at their place, in the label font.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include "skin/skin_look.h"

class QComboBox;
class QLabel;
class QWidget;

namespace kiru::skin {

// A label at place, sized to its caption.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QPoint place,
                  const QFont& font = LabelFont());
// A skinned combo box at place with its items.
QComboBox* MakeComboBox(QWidget* parent, const char* name, QRect place, const QStringList& items = {});

}  // namespace kiru::skin
