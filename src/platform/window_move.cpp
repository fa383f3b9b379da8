/*
 * Two X11 services for borderless windows. startSystemMove hands a press-started drag to the
 * window manager through a _NET_WM_MOVERESIZE client message, but only after checking that the
 * manager lists the atom in _NET_SUPPORTED. MovedWindowWatch is a native event filter that learns
 * from reparent events which frame holds each of our top-level windows, and it subscribes to that
 * frame's structure events. On each frame move it compares the client's real root position with
 * the toolkit's. When the two differ, it sends the client a synthetic ConfigureNotify. The
 * frame-to-client map is the only shared state, and without an X display neither service does
 * anything.
 */
#include "platform/window_move.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "platform/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace kiru::platform {

namespace {

// Whether the running window manager lists the atom in _NET_SUPPORTED.
bool managerSupports(Display* display, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads at most 4096 atoms. A missing property still returns Success with type None, so the type
  // and format checks decide the answer, not the return code.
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

// Windows without a platform handle are skipped, so winId() never creates a native window for them
// here.
QWindow* ourTopLevel(std::uint32_t id) {
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->handle() && window->winId() == id) return window;
  return nullptr;
}

}  // namespace

bool startSystemMove(QWidget& window, QPoint pressedAt) {
  Display* display = qtDisplay();
  if (!display) return false;
  const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  // A manager that does not advertise the atom would leave the message unanswered, so the caller
  // is told to move the window itself.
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
  // The message counts in device pixels. With a ratio of 1.5, a press at (200, 100) goes out as
  // (300, 150).
  event.xclient.data.l[0] = std::lround(pressedAt.x() * ratio);
  event.xclient.data.l[1] = std::lround(pressedAt.y() * ratio);
  event.xclient.data.l[2] = Move;
  event.xclient.data.l[3] = Button1;
  event.xclient.data.l[4] = FromApplication;
  // Sent to the root with the substructure masks, because the window manager, not our window, is
  // the one that answers such requests.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

MovedWindowWatch::MovedWindowWatch() {
  // Only on X11 is there anything to watch; elsewhere the filter is never installed.
  if (qtDisplay()) QCoreApplication::instance()->installNativeEventFilter(this);
}

MovedWindowWatch::~MovedWindowWatch() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool MovedWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The top bit of response_type marks an event sent with SendEvent. Masking it lets synthetic and
  // real events share a case.
  switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
      auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
      // Only the copy delivered for one of our own top-level windows itself counts (event equal to
      // window). A parent's substructure copy is ignored.
      if (reparent->event != reparent->window || !ourTopLevel(reparent->window)) break;
      // A client reparented again drops its earlier frame entry, so each client is recorded under
      // at most one frame.
      for (auto it = clientOfFrame_.begin(); it != clientOfFrame_.end();)
        it = it.value() == reparent->window ? clientOfFrame_.erase(it) : std::next(it);
      Display* display = qtDisplay();
      // A window reparented to the root has no frame, and nothing is recorded for it.
      if (!display || reparent->parent == DefaultRootWindow(display)) break;
      // The frame's own moves reach us from now on; its other events are
      // its manager's business and pass by untouched.
      XSelectInput(display, reparent->parent, StructureNotifyMask);
      clientOfFrame_.insert(reparent->parent, reparent->window);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      const auto found = clientOfFrame_.constFind(configure->window);
      // event equal to window keeps only the frame's own configure events, not those of windows
      // below it.
      if (found != clientOfFrame_.constEnd() && configure->event == configure->window) frameMoved(found.value());
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
      // Only frames are keys, so this removes an entry only when the destroyed window was a frame.
      clientOfFrame_.remove(destroyed->window);
      break;
    }
    default:
      break;
  }
  // Always false, so the toolkit still handles every event itself.
  return false;
}

void MovedWindowWatch::frameMoved(std::uint32_t client) {
  QWindow* window = ourTopLevel(client);
  Display* display = qtDisplay();
  if (!window || !display) return;
  int x = 0, y = 0;
  Window child = 0;
  XWindowAttributes attributes{};
  // Works from the client's origin in root coordinates, which is what the toolkit keeps. If either
  // request fails, nothing is sent.
  if (!XTranslateCoordinates(display, client, DefaultRootWindow(display), 0, 0, &x, &y, &child) ||
      !XGetWindowAttributes(display, client, &attributes))
    return;
  const qreal ratio = window->devicePixelRatio();
  // Example: with ratio 2, a toolkit position of (100, 50) becomes (200, 100). A client found at
  // (260, 100) differs and gets the notice.
  const QPoint known(std::lround(window->x() * ratio), std::lround(window->y() * ratio));
  if (known == QPoint(x, y)) return;
  // What the manager should have sent: the toolkit takes the place from it.
  XEvent notice{};
  notice.xconfigure.type = ConfigureNotify;
  notice.xconfigure.event = client;
  notice.xconfigure.window = client;
  notice.xconfigure.x = x;
  notice.xconfigure.y = y;
  notice.xconfigure.width = attributes.width;
  notice.xconfigure.height = attributes.height;
  notice.xconfigure.border_width = 0;
  notice.xconfigure.above = None;
  notice.xconfigure.override_redirect = False;
  // Sent to the client with StructureNotifyMask, so it reaches the toolkit, which selected
  // structure events there. The send_event flag marks the coordinates as root coordinates.
  XSendEvent(display, client, False, StructureNotifyMask, &notice);
  XFlush(display);
}

}  // namespace kiru::platform
