// Every picture of the skin, drawn in code: the main window's background, the
// pictures of the picture buttons in their four states, the panels, the
// dialog frame and the Start button's pictures that ship as files.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace kiru::skin {

enum class ButtonState { Normal, Hover, Pressed, Disabled };

// Small vector symbols drawn on buttons.
enum class Glyph {
  None,
  Add,
  Trim,
  Crop,
  Effect,
  About,
  Help,
  Minimise,
  Close,
  Settings,
  Log,
  Play,
  Pause,
  Stop,
  Snapshot,
  Folder,
  MoveUp,
  MoveDown,
  Remove,
  Clear,
  MarkStart,  // "Set Start Point"
  MarkEnd     // "Set End Point"
};

// Looks of the big Start button. Idle is its picture while it is disabled
// with nothing to do; Converting is its picture while a job runs.
enum class StartLook { Ready, Hover, Pressed, Idle, Converting };

inline constexpr QSize MainWindowSize{795, 562};
inline constexpr QRect StartButtonRect{612, 456, 172, 98};

// Draws a symbol into box with the given ink; muted draws it greyed out.
void PaintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& ink, bool muted);

QImage MainBackground();
QPixmap ToolButtonPicture(Glyph glyph, QSize size, ButtonState state);
// A glossy button whose caption the button draws on top; leading is an
// optional symbol at its left end.
QPixmap CaptionButtonPicture(QSize size, ButtonState state, Glyph leading = Glyph::None);
QPixmap IconButtonPicture(Glyph glyph, QSize size, ButtonState state);
// Minimise and close on a title bar: flat until the mouse comes.
QPixmap FrameButtonPicture(Glyph glyph, QSize size, ButtonState state);
// The Start button's pictures include the background behind their rounded
// corners, so they can be stored as plain bitmaps.
QImage StartButtonPicture(StartLook look);

QPixmap ListPanelPicture(QSize size);
QPixmap PlayPanelPicture(QSize size);
QPixmap AboutBanner(QSize size);
QPixmap AppIcon(int size);

// Title bar and border of a skinned dialog frame of the given outer size.
inline constexpr int DialogTitleHeight = 23;
void PaintDialogFrame(QPainter& painter, QSize size, const QString& caption, bool withIcon);
// The dark body behind a skinned dialog's controls.
void PaintDialogBody(QPainter& painter, const QRect& body);

// File names of the Start button's pictures in the skin folder.
inline constexpr const char* StartConvertingFile = "start-e.bmp";
inline constexpr const char* StartIdleFile = "start-a.bmp";

}  // namespace kiru::skin
