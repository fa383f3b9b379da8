// A client window's ICCCM state as a window manager keeps it.
#pragma once

#include <X11/Xlib.h>

namespace kiru::test {

// WM_STATE of the window: NormalState, IconicState or WithdrawnState; 0 when
// no manager has set it.
long wmStateOf(Display* display, Window window);

}  // namespace kiru::test
