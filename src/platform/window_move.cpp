#include "platform/window_move.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kiru::platform {

namespace {

// Whether the running window manager lists the atom in _NET_SUPPORTED.
bool managerSupports(Display* display, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                         False, XA_ATOM, &type, &format, &count, &after, &data) != Success) {
    return false;
  }
  bool found = false;
  if (type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace

bool startSystemMove(QWidget& window, QPoint pressedAt) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  if (!managerSupports(display, moveResize)) return false;
  // The toolkit's position would be the last one it saw on this window's
  // own native window; the press is what the move is counted from.
  const qreal ratio = window.devicePixelRatioF();
  constexpr long Move = 8;             // _NET_WM_MOVERESIZE_MOVE
  constexpr long FromApplication = 1;  // a normal application asks
  // The press holds the pointer for us; the manager must be able to take it.
  XUngrabPointer(display, CurrentTime);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(window.winId());
  event.xclient.message_type = moveResize;
  event.xclient.format = 32;
  event.xclient.data.l[0] = std::lround(pressedAt.x() * ratio);
  event.xclient.data.l[1] = std::lround(pressedAt.y() * ratio);
  event.xclient.data.l[2] = Move;
  event.xclient.data.l[3] = Button1;
  event.xclient.data.l[4] = FromApplication;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

}  // namespace kiru::platform
