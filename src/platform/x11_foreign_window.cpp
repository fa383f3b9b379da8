#include "platform/x11_foreign_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace kiru::platform {
namespace {

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};
template <typename T>
using XOwned = std::unique_ptr<T, XFreeDeleter>;

// Collects the X errors of the requests made while it lives, so a window
// that vanished between two requests fails the call instead of ending the
// program through Xlib's default handler.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    errors() = 0;
    previous_ = XSetErrorHandler(&ErrorTrap::count);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  bool failed() {
    XSync(display_, False);
    return errors() > 0;
  }

 private:
  static int& errors() {
    thread_local int count = 0;
    return count;
  }
  static int count(Display*, XErrorEvent*) {
    ++errors();
    return 0;
  }

  Display* display_;
  XErrorHandler previous_ = nullptr;
};

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

bool hasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                    &after, &data);
  XOwned<unsigned char> owned(data);
  return rc == Success && type != None;
}

QString titleOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = atom(display, "UTF8_STRING");
  if (XGetWindowProperty(display, window, atom(display, "_NET_WM_NAME"), 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success) {
    XOwned<unsigned char> owned(data);
    if (type == utf8 && format == 8 && data) {
      return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
    }
  }
  XTextProperty text{};
  if (!XGetWMName(display, window, &text)) return {};
  XOwned<unsigned char> value(text.value);
  char** list = nullptr;
  int pieces = 0;
  QString title;
  if (Xutf8TextPropertyToTextList(display, &text, &list, &pieces) >= Success && list) {
    for (int i = 0; i < pieces; ++i) title += QString::fromUtf8(list[i]);
    XFreeStringList(list);
  }
  return title;
}

ProcessId pidOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom(display, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success) {
    return 0;
  }
  XOwned<unsigned char> owned(data);
  if (type != XA_CARDINAL || format != 32 || count < 1 || !data) return 0;
  return static_cast<ProcessId>(*reinterpret_cast<const long*>(data));
}

std::vector<Window> childrenOf(Display* display, Window parent) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return {};
  XOwned<Window> owned(children);
  return std::vector<Window>(children, children + count);
}

Window parentOf(Display* display, Window window) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &up, &children, &count)) return 0;
  XOwned<Window> owned(children);
  return up;
}

// The client window of a child of the root: itself when nothing manages it,
// else the window that a window manager's frame holds (the one with
// WM_STATE), looking two levels down.
Window clientOf(Display* display, Window frame, Atom wmState) {
  if (hasProperty(display, frame, wmState)) return frame;
  std::vector<Window> level = childrenOf(display, frame);
  for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
    std::vector<Window> below;
    for (Window w : level) {
      if (hasProperty(display, w, wmState)) return w;
      std::vector<Window> more = childrenOf(display, w);
      below.insert(below.end(), more.begin(), more.end());
    }
    level = std::move(below);
  }
  return frame;
}

// How long a window manager gets to take a newly shown window, or to let go
// of a withdrawn one, and how often adopting a window is tried in all.
constexpr auto WindowManagerPatience = std::chrono::milliseconds(2000);
constexpr auto WindowManagerPoll = std::chrono::milliseconds(2);
constexpr int AdoptionAttempts = 3;

// True while some client holds the root window's substructure redirection,
// which only a window manager does.
bool windowManagerRunning(Display* display) {
  XWindowAttributes root{};
  return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Where a top-level window stands with the window manager: managed (its
// WM_STATE says normal or iconic), free (no such state and a child of the
// root again), or in between while the manager is still at work on it.
enum class Standing { Gone, Managed, Free, InBetween };

Standing standingOf(Display* display, Window window) {
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || trap.failed()) return Standing::Gone;
  const Atom wmState = atom(display, "WM_STATE");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = WithdrawnState;
  if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) ==
          Success &&
      type == wmState && format == 32 && count >= 1 && data) {
    state = reinterpret_cast<const long*>(data)[0];
  }
  XOwned<unsigned char> owned(data);
  if (state == NormalState || state == IconicState) return Standing::Managed;
  return parentOf(display, window) == DefaultRootWindow(display) ? Standing::Free : Standing::InBetween;
}

// Polls until `wanted` holds of the window's standing (or it is gone), for
// at most the manager's patience; round trips only, so nothing is missed.
bool waitForStanding(Display* display, Window window, const std::function<bool(Standing)>& wanted) {
  const auto until = std::chrono::steady_clock::now() + WindowManagerPatience;
  for (;;) {
    const Standing now = standingOf(display, window);
    if (now == Standing::Gone) return false;
    if (wanted(now)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(WindowManagerPoll);
  }
}

// Withdraws the window and waits until a window manager has let go of it.
// A manager that is handed a withdrawn window too early finishes un-managing
// it after we re-parented it and puts it back on the root, so a window it
// has not taken yet (its map request still queued) is first left to it.
bool takeFromWindowManager(Display* display, Window window) {
  const bool managed = windowManagerRunning(display);
  if (managed) waitForStanding(display, window, [](Standing s) { return s == Standing::Managed; });
  {
    ErrorTrap trap(display);
    XWithdrawWindow(display, window, DefaultScreen(display));
    if (trap.failed()) return false;
  }
  if (!managed) return true;
  return waitForStanding(display, window, [](Standing s) { return s == Standing::Free; });
}

// Size of the panel in the display's pixels.
std::pair<unsigned, unsigned> devicePixels(const QWidget& panel) {
  const qreal ratio = panel.devicePixelRatioF();
  const auto w = static_cast<unsigned>(std::lround(panel.width() * ratio));
  const auto h = static_cast<unsigned>(std::lround(panel.height() * ratio));
  return {std::max(w, 1u), std::max(h, 1u)};
}

}  // namespace

// Lives as a child of the panel while a foreign window sits in it: keeps the
// window filling the panel and hands it back to the desktop before the
// panel's native window is destroyed (the widget's end, or Qt re-creating
// the native window), since X destroys a window's children with it.
class AdoptionKeeper final : public QObject {
 public:
  AdoptionKeeper(std::shared_ptr<Display> display, Window window, QWidget& panel)
      : QObject(&panel),
        display_(std::move(display)),
        window_(window),
        holder_(static_cast<Window>(panel.winId())),
        panel_(&panel) {
    panel.installEventFilter(this);
    if (QWindow* native = panel.windowHandle()) native->installEventFilter(this);
  }
  ~AdoptionKeeper() override { handBack(); }

  Window window() const { return window_; }

  void fit() {
    if (!window_ || !panel_) return;
    const auto [w, h] = devicePixels(*panel_);
    ErrorTrap trap(display_.get());
    XMoveResizeWindow(display_.get(), window_, 0, 0, w, h);
  }

  void handBack() {
    const Window window = std::exchange(window_, 0);
    if (!window) return;
    Display* display = display_.get();
    ErrorTrap trap(display);
    if (parentOf(display, window) != holder_) return;  // gone, or moved on already
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, holder_, root, 0, 0, &x, &y, &child);
    XReparentWindow(display, window, root, x, y);
    XRemoveFromSaveSet(display, window);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == panel_) {
      fit();
    } else if (event->type() == QEvent::PlatformSurface &&
               static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                   QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
      handBack();
    }
    return false;
  }

 private:
  std::shared_ptr<Display> display_;
  Window window_;
  Window holder_;
  QPointer<QWidget> panel_;
};

namespace {

std::vector<QPointer<AdoptionKeeper>>& keepers() {
  static std::vector<QPointer<AdoptionKeeper>> all;
  return all;
}

AdoptionKeeper* keeperOf(Window window) {
  auto& all = keepers();
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& k) { return k.isNull(); }), all.end());
  for (const auto& keeper : all) {
    if (keeper->window() == window) return keeper.data();
  }
  return nullptr;
}

// A keeper whose window is gone (its player quit) has nothing left to keep.
void dropKeepersOfGoneWindows(Display* display) {
  for (const auto& keeper : keepers()) {
    if (keeper && standingOf(display, keeper->window()) == Standing::Gone) delete keeper.data();
  }
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

X11ForeignWindows::X11ForeignWindows() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->display()) {
    display_ = std::shared_ptr<Display>(x11->display(), [](Display*) {});
  } else if (Display* own = XOpenDisplay(nullptr)) {
    display_ = std::shared_ptr<Display>(own, DisplayCloser{});
  }
}

X11ForeignWindows::~X11ForeignWindows() = default;

ForeignWindowId X11ForeignWindows::findWindow(const QString& title, ProcessId pid) {
  if (!display_) return 0;
  Display* display = display_.get();
  ErrorTrap trap(display);  // windows may vanish while we look at them
  const Atom wmState = atom(display, "WM_STATE");
  for (Window top : childrenOf(display, DefaultRootWindow(display))) {
    const Window client = clientOf(display, top, wmState);
    if (titleOf(display, client) != title) continue;
    if (pid != 0 && pidOf(display, client) != pid) continue;
    return client;
  }
  return 0;
}

bool X11ForeignWindows::adopt(ForeignWindowId id, QWidget& panel) {
  if (!display_ || !id) return false;
  Display* display = display_.get();
  const auto window = static_cast<Window>(id);
  dropKeepersOfGoneWindows(display);
  if (AdoptionKeeper* old = keeperOf(window)) {
    old->handBack();
    delete old;
  }
  panel.setAttribute(Qt::WA_NativeWindow);
  const auto holder = static_cast<Window>(panel.winId());
  const auto [w, h] = devicePixels(panel);
  for (int attempt = 1; attempt <= AdoptionAttempts; ++attempt) {
    if (!takeFromWindowManager(display, window)) {
      if (standingOf(display, window) == Standing::Gone) return false;
      continue;
    }
    ErrorTrap trap(display);
    // Should our program end first, the server hands the window back
    // instead of destroying it with the panel.
    XAddToSaveSet(display, window);
    XReparentWindow(display, window, holder, 0, 0);
    XMoveResizeWindow(display, window, 0, 0, w, h);
    XMapRaised(display, window);
    if (trap.failed()) return false;
    if (parentOf(display, window) == holder) {
      keepers().emplace_back(new AdoptionKeeper(display_, window, panel));
      return true;
    }
  }
  return false;
}

void X11ForeignWindows::release(ForeignWindowId id) {
  if (AdoptionKeeper* keeper = keeperOf(static_cast<Window>(id))) delete keeper;
}

bool X11ForeignWindows::sendKey(ForeignWindowId id, int keyCode) {
  if (!display_ || !id) return false;
  KeySym symbol = NoSymbol;
  if (keyCode >= 'A' && keyCode <= 'Z') {
    symbol = XK_a + (keyCode - 'A');
  } else if (keyCode >= '0' && keyCode <= '9') {
    symbol = XK_0 + (keyCode - '0');
  }
  Display* display = display_.get();
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (!code) return false;

  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  XKeyEvent key{};
  key.display = display;
  key.window = static_cast<Window>(id);
  key.root = DefaultRootWindow(display);
  key.subwindow = None;
  key.same_screen = True;
  key.keycode = code;
  ErrorTrap trap(display);
  for (int type : {KeyPress, KeyRelease}) {
    // Each event later than the last, so no receiver takes one for a repeat.
    lastKeyTime_ = std::max<Time>(lastKeyTime_ + 1, static_cast<Time>(now.count()));
    key.type = type;
    key.time = lastKeyTime_;
    XEvent event{};
    event.xkey = key;
    XSendEvent(display, key.window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
  return !trap.failed();
}

void X11ForeignWindows::pauseBetweenLooks() {
  std::this_thread::sleep_for(std::chrono::milliseconds(WindowSearchPauseMs));
}

}  // namespace kiru::platform
