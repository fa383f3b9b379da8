#include "platform/x11_rendezvous.h"

#include <X11/Xutil.h>

#include <memory>

namespace kiru::platform::x11 {

namespace {

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

bool hasClass(Display* display, Window window, const QByteArray& wanted) {
  XClassHint hint{nullptr, nullptr};
  if (!XGetClassHint(display, window, &hint)) return false;
  std::unique_ptr<char, XFreeDeleter> name(hint.res_name), cls(hint.res_class);
  return (cls && wanted == cls.get()) || (name && wanted == name.get());
}

// Window managers put a frame between the root and the client window, so
// look two levels down.
Window searchChildren(Display* display, Window parent, const QByteArray& wanted, int depth) {
  Window root = 0, parentOut = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
  std::unique_ptr<Window, XFreeDeleter> owned(children);
  for (unsigned i = 0; i < count; ++i)
    if (hasClass(display, children[i], wanted)) return children[i];
  if (depth > 1)
    for (unsigned i = 0; i < count; ++i)
      if (Window found = searchChildren(display, children[i], wanted, depth - 1)) return found;
  return 0;
}

}  // namespace

Window findWindowOfClass(Display* display, const QString& windowClass) {
  if (!display) return 0;
  return searchChildren(display, DefaultRootWindow(display), windowClass.toUtf8(), 2);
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
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return sent != 0;
}

}  // namespace kiru::platform::x11
