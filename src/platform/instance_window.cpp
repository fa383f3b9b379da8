#include "platform/instance_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/x11_display.h"
#include "platform/x11_rendezvous.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace kiru::platform {

namespace {

// Asks the window manager to make the window the active one, as a pager
// would; it de-iconifies and raises it.
void requestActivation(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: honoured even without a user time
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// The window a window manager names in a property of the root window
// (_NET_ACTIVE_WINDOW, _NET_SUPPORTING_WM_CHECK), or 0.
Window rootWindowProperty(Display* display, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<Window>(reinterpret_cast<const unsigned long*>(data)[0]);
  if (data) XFree(data);
  return named;
}

// How long a window manager may take to act on the activation request.
constexpr int ActivationWaitMs = 500;

}  // namespace

void setWindowClass(QWidget& window, const QString& windowClass) {
  Display* display = qtDisplay();
  if (!display) return;
  const Window id = static_cast<Window>(window.winId());
  QByteArray name = windowClass.toUtf8();
  XClassHint hint{name.data(), name.data()};
  XSetClassHint(display, id, &hint);
  XFlush(display);
}

void restoreAndRaise(QWidget& window) {
  Display* display = qtDisplay();
  const Window id = display ? static_cast<Window>(window.winId()) : 0;
  if (display) {
    // Without a window manager nobody maps an iconified window back; with
    // one, the activation request below de-iconifies it.
    XMapRaised(display, id);
    XSync(display, False);
  }
  if (window.isMinimized() || !window.isVisible()) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
  }
  window.raise();
  window.activateWindow();
  if (display) requestActivation(display, id);
  window.setFocus(Qt::ActiveWindowFocusReason);
  if (!display || !rootWindowProperty(display, "_NET_SUPPORTING_WM_CHECK")) return;
  // Some window managers (Weston's for X clients) list the activation
  // request but ignore it; every one puts a newly shown window in front, so
  // a window still not active is shown anew. Not while a modal dialog is up:
  // the dialog is what the user must see, and it stays above its window.
  QTimer::singleShot(ActivationWaitMs, &window, [display, guarded = QPointer<QWidget>(&window)] {
    if (!guarded || !guarded->isVisible() || QApplication::activeModalWidget()) return;
    if (rootWindowProperty(display, "_NET_ACTIVE_WINDOW") == static_cast<Window>(guarded->winId())) return;
    guarded->hide();
    guarded->show();
    guarded->raise();
    guarded->activateWindow();
  });
}

InstanceMessageFilter::InstanceMessageFilter(std::uint32_t message, std::function<void()> onMessage)
    : message_(message), onMessage_(std::move(onMessage)) {
  if (Display* display = qtDisplay())
    messageAtom_ = static_cast<std::uint32_t>(XInternAtom(display, x11::InstanceMessageAtom, False));
  QCoreApplication::instance()->installNativeEventFilter(this);
}

InstanceMessageFilter::~InstanceMessageFilter() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool InstanceMessageFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (messageAtom_ == 0 || eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
  if (client->type != messageAtom_ || client->format != 32 || client->data.data32[0] != message_) return false;
  // Act once this event has been handled, not inside the event dispatch.
  QMetaObject::invokeMethod(QCoreApplication::instance(), onMessage_, Qt::QueuedConnection);
  return true;
}

}  // namespace kiru::platform
