// The real pointer and keyboard, driven through XTest with xdotool.
#pragma once

#include <QPoint>
#include <QStringList>

namespace kiru::test {

// Runs xdotool with the arguments to its end, handling this program's events
// meanwhile; true when it succeeded. On Weston's XWayland the input goes to
// the outer X server that Weston reads its seat from (under_weston.sh names
// it in KIRU_TEST_INPUT_DISPLAY): input faked inside XWayland reaches the X
// clients but not the compositor, which then takes no drag of a window.
bool xdotool(const QStringList& arguments);

// Moves the pointer to `at` (global) and waits until this program's X server
// has it there (up to 10 s): on Weston the motion goes through the compositor,
// and a press sent at once could reach the window before the pointer does.
bool movePointer(QPoint at);

// A click of the first button at `at`, after the pointer got there.
bool clickAt(QPoint at);

}  // namespace kiru::test
