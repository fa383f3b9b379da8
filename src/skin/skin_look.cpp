/*
 * Supplies the skin's shared look: a font maker and a single Qt style sheet string that skinned
 * windows set on themselves, as SkinForm does. The sheet gives labels, line edits, combo boxes and
 * their popups, spin boxes, group boxes, progress bars, trees and headers, scroll bars, sliders,
 * tool tips and plain text edits their colours and borders, with hover, focus and disabled
 * variants where set.
 */
#include "skin/skin_look.h"

#include <QStringList>

namespace kiru::skin {

// Builds a fresh QFont on each call; MakeComboBox and SkinForm take it with its default arguments.
QFont LabelFont(int pixelSize, bool bold) {
  QFont font;
  // The families are tried in order, so a system without the first uses the next one listed,
  // ending with a generic sans family.
  font.setFamilies(
      QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  // Uses pixel size rather than point size, so text keeps the same pixel height whatever the
  // screen's DPI, which suits the fixed pixel sizes the windows use.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // Asks for antialiased glyphs wherever the font system can supply them.
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Returns the whole sheet as one string; it takes effect only once set on a widget or the
// application, and its selectors then reach that widget's descendants.
QString StyleSheet() {
  // A raw string literal means the CSS needs no escaping. Spin boxes get 18 pixels of right
  // padding so their text clears the 16-pixel step buttons. Their arrow images are sized to zero,
  // leaving plain gradient buttons, and the scroll bars' line buttons are hidden the same way.
  // Combo popups are styled through QComboBox QAbstractItemView because the popup is a separate
  // view.
  return QStringLiteral(R"css(
QLabel { color: #f2f8fc; background: transparent; }
QLabel:disabled { color: #6f8b9b; }

QComboBox, QLineEdit {
  color: #0b2233; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3eef5);
  border: 1px solid #5aa9cc; border-radius: 3px; padding: 0px 4px;
  selection-background-color: #2d86b3; selection-color: #ffffff;
}
QComboBox:hover, QLineEdit:hover { border-color: #8fdcff; }
QComboBox:focus, QLineEdit:focus { border-color: #ffffff; }
QComboBox:disabled, QLineEdit:disabled { color: #6d8594; background: #c9d6de; }
QComboBox::drop-down {
  width: 16px; border: none; border-left: 1px solid #5aa9cc;
  border-top-right-radius: 3px; border-bottom-right-radius: 3px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f9ac4, stop:1 #1c5f81);
}
QSpinBox {
  color: #0b2233; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3eef5);
  border: 1px solid #5aa9cc; border-radius: 3px; padding: 0px 18px 0px 4px;
  selection-background-color: #2d86b3; selection-color: #ffffff;
}
QSpinBox:hover { border-color: #8fdcff; }
QSpinBox:focus { border-color: #ffffff; }
QSpinBox:disabled { color: #6d8594; background: #c9d6de; }
QSpinBox::up-button, QSpinBox::down-button {
  subcontrol-origin: border; width: 16px; border: none; border-left: 1px solid #5aa9cc;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f9ac4, stop:1 #1c5f81);
}
QSpinBox::up-button { subcontrol-position: top right; border-top-right-radius: 3px; }
QSpinBox::down-button {
  subcontrol-position: bottom right; border-bottom-right-radius: 3px; border-top: 1px solid #0f3a52;
}
QSpinBox::up-button:pressed, QSpinBox::down-button:pressed { background: #1c5f81; }
QSpinBox::up-arrow, QSpinBox::down-arrow { width: 0px; height: 0px; }

QGroupBox {
  color: #5fd0f5; border: 1px solid #3d8bb0; border-radius: 4px; margin-top: 7px;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0px 3px; }

QComboBox QAbstractItemView {
  color: #0b2233; background: #ffffff; border: 1px solid #2d86b3;
  selection-background-color: #2d86b3; selection-color: #ffffff; outline: 0;
}

QProgressBar {
  color: #ffffff; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #08202e, stop:1 #113447);
  border: 1px solid #3d8bb0; border-radius: 4px; text-align: center;
}
QProgressBar::chunk {
  border-radius: 3px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8fe7ff, stop:0.5 #36b3e3, stop:1 #1a7fb0);
}

QTreeView {
  color: #0b2233; background: #f7fbfd; alternate-background-color: #eaf3f8;
  border: 1px solid #3d8bb0; outline: 0;
  selection-background-color: #2d86b3; selection-color: #ffffff;
}
QTreeView::item { border-right: 1px solid #c5d8e3; border-bottom: 1px solid #c5d8e3; padding: 0px 2px; }
QTreeView::item:selected { background: #2d86b3; color: #ffffff; }
QHeaderView { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f9ac4, stop:1 #1c5f81); }
QHeaderView::section {
  color: #ffffff; padding: 2px 4px; border: none; border-right: 1px solid #0f3a52;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f9ac4, stop:1 #1c5f81);
}

QScrollBar:vertical { width: 12px; background: #dce9f0; margin: 0; }
QScrollBar:horizontal { height: 12px; background: #dce9f0; margin: 0; }
QScrollBar::handle { background: #5aa9cc; border-radius: 4px; margin: 2px; }
QScrollBar::handle:hover { background: #2d86b3; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QSlider::groove:horizontal {
  height: 4px; border-radius: 2px; background: #0a2231; border: 1px solid #3d8bb0;
}
QSlider::sub-page:horizontal { background: #36b3e3; border-radius: 2px; }
QSlider::handle:horizontal {
  width: 10px; margin: -6px 0px; border-radius: 3px; border: 1px solid #0f3a52;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #9fd3ea);
}
QSlider::handle:horizontal:disabled { background: #7f95a3; }
QSlider::sub-page:horizontal:disabled { background: #4b6b7d; }

QToolTip { color: #0b2233; background: #f4f8fb; border: 1px solid #3d8bb0; padding: 1px 3px; }

QPlainTextEdit {
  color: #000000; background: #ffffff; border: 1px solid #808080;
  selection-background-color: #2d86b3; selection-color: #ffffff;
}
)css");
}

}  // namespace kiru::skin
