// Moving a borderless window with the mouse: the window manager's own move
// (_NET_WM_MOVERESIZE), started from the press that asked for it.
#pragma once

#include <QPoint>

class QWidget;

namespace kiru::platform {

// Asks the window manager to move the top-level window with the pointer,
// counting the move from `pressedAt` (global, in the toolkit's units), where
// the button went down. False when there is no window manager that moves
// windows on request: the window then has to follow the mouse itself.
bool startSystemMove(QWidget& window, QPoint pressedAt);

}  // namespace kiru::platform
