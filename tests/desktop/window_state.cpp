/*
 * Reads the first 32-bit item of the window's WM_STATE property, asked for with type WM_STATE, and
 * returns 0 when that property is missing, empty or of another format.
 */
#include "desktop/window_state.h"

namespace kiru::test {

long wmStateOf(Display* display, Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long state = 0;
  if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &items, &after, &data) ==
          Success &&
      data && items >= 1 && format == 32)
    state = reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  return state;
}

}  // namespace kiru::test
