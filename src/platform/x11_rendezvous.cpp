/*
 * Finds the first copy's main window by its WM_CLASS and posts it the single-instance client
 * message. findWindowOfClass tries the window manager's _NET_CLIENT_LIST first and walks the whole
 * tree from the root only when that finds nothing. Both searches run under a handler that drops X
 * errors. postInstanceMessage builds a ClientMessage typed by InstanceMessageAtom and sends it
 * straight to the window's owner.
 */
#include "platform/x11_rendezvous.h"

#include <memory>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace kiru::platform::x11 {

namespace {

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

// Matches either the class part or the instance part of WM_CLASS. Xlib allocates both strings, and
// both are freed whichever part matched.
bool hasClass(Display* display, Window window, const QByteArray& wanted) {
  XClassHint hint{nullptr, nullptr};
  if (!XGetClassHint(display, window, &hint)) return false;
  std::unique_ptr<char, XFreeDeleter> name(hint.res_name), cls(hint.res_class);
  return (cls && wanted == cls.get()) || (name && wanted == name.get());
}

// Everything below parent, at any depth: window managers put one or more
// frames between the root and a client window.
Window searchTree(Display* display, Window parent, const QByteArray& wanted) {
  Window root = 0, parentOut = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
  std::unique_ptr<Window, XFreeDeleter> owned(children);
  // All direct children are checked before any descent. Below that, each child's subtree is
  // searched completely before the next child's.
  for (unsigned i = 0; i < count; ++i)
    if (hasClass(display, children[i], wanted)) return children[i];
  for (unsigned i = 0; i < count; ++i)
    if (Window found = searchTree(display, children[i], wanted)) return found;
  return 0;
}

// The client windows the window manager lists on the root window, if any.
Window searchClientList(Display* display, const QByteArray& wanted) {
  // With only_if_exists True, an atom nobody has interned means no manager published the list, and
  // the search falls back to the tree.
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
  if (clientList == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1L << 16, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) != Success)
    return 0;
  std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (type != XA_WINDOW || format != 32 || !data) return 0;
  const auto* windows = reinterpret_cast<const Window*>(data);
  for (unsigned long i = 0; i < count; ++i)
    if (hasClass(display, windows[i], wanted)) return windows[i];
  return 0;
}

}  // namespace

Window findWindowOfClass(Display* display, const QString& windowClass) {
  if (!display) return 0;
  const QByteArray wanted = windowClass.toUtf8();
  // A window may go away while we look at it; that is no reason to end.
  XSync(display, False);
  // A lambda with no captures converts to the plain function pointer Xlib takes. It drops every
  // error, so a vanished window simply gives no match.
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window found = searchClientList(display, wanted);
  if (!found) found = searchTree(display, DefaultRootWindow(display), wanted);
  // Syncs before restoring the old handler, so errors from the search's last requests still meet
  // the silent handler.
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

bool postInstanceMessage(Display* display, Window window, std::uint32_t message) {
  if (!display || !window) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, InstanceMessageAtom, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(message);
  event.xclient.data.l[1] = 0;
  event.xclient.data.l[2] = 0;
  // NoEventMask sends the event to the client that created the window, whatever event mask that
  // client selected.
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  // Synced so the message leaves before the caller ends the process. A nonzero status means only
  // that the request went out.
  XSync(display, False);
  return sent != 0;
}

}  // namespace kiru::platform::x11
