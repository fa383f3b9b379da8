// The look shared by every skinned window: colours, the label font and the
// style sheet for the standard controls (lists, combo boxes, edits, bars).
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace kiru::skin {

// Colours of the deep-blue look.
namespace colour {
inline const QColor Window{0x0e, 0x3b, 0x4f};  // teal behind the background picture
inline const QColor Deep{0x0a, 0x22, 0x33};
inline const QColor Panel{0x12, 0x36, 0x4c};
inline const QColor PanelEdge{0x4a, 0xa3, 0xc8};
inline const QColor Accent{0x5f, 0xd0, 0xf5};
inline const QColor Text{0xf2, 0xf8, 0xfc};
inline const QColor DimText{0xa9, 0xc4, 0xd4};
inline const QColor Aqua{0x00, 0xff, 0xff};
inline const QColor Silver{0xc0, 0xc0, 0xc0};
}  // namespace colour

// The label font. The classic 8-point "MS Sans Serif" does not exist on
// Linux; Liberation Sans has the same widths as Arial and so keeps captions
// inside their fixed places. DejaVu Sans is the fallback (slightly wider).
// Pixel sizes keep the layout independent of the screen's dots per inch.
QFont LabelFont(int pixelSize = 11, bool bold = false);

// Style sheet for the standard controls inside a skinned window.
QString StyleSheet();

}  // namespace kiru::skin
