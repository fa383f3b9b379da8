/*
 * Finds another program's window on X11 and types single keys into it. findWindow walks the
 * children of a given window, or of the root, unwrapping frames down to the window with WM_STATE.
 * It matches an exact title from _NET_WM_NAME or WM_NAME, optionally narrowed by _NET_WM_PID.
 * sendKey maps a letter or digit to a keycode and sends a press and a release with rising times.
 * Both work under ErrorTrap, so a window that vanishes midway gives a failed result instead of an
 * exit.
 */
#include "platform/x11_foreign_window.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace kiru::platform {
namespace {

// The XOwned alias ties each Xlib reply to the scope that asked for it, early returns included.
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
  // Syncs first, so errors from requests made before the trap go to the previous handler, not into
  // this count.
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    errors() = 0;
    previous_ = XSetErrorHandler(&ErrorTrap::count);
  }
  // Syncs before restoring the old handler, so errors from the last requests are still counted.
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Syncs so that every error for the requests made so far has arrived before the count is read.
  bool failed() {
    XSync(display_, False);
    return errors() > 0;
  }

 private:
  static int& errors() {
    thread_local int count = 0;
    return count;
  }
  // Counting replaces the default handler's exit, which keeps the program running; Xlib ignores
  // the returned value.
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
  // Asking for zero length still returns the property's type. Type None means the window has no
  // such property.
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
  // Reads up to 1024 32-bit units, so at most 4096 bytes. Only an 8-bit UTF8_STRING is taken as it
  // is.
  if (XGetWindowProperty(display, window, atom(display, "_NET_WM_NAME"), 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success) {
    XOwned<unsigned char> owned(data);
    if (type == utf8 && format == 8 && data) {
      return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
    }
  }
  XTextProperty text{};
  // Falls back to WM_NAME. If that is absent too, the title is empty, which matches only an empty
  // search title.
  if (!XGetWMName(display, window, &text)) return {};
  XOwned<unsigned char> value(text.value);
  char** list = nullptr;
  int pieces = 0;
  QString title;
  // A non-negative result means the text was converted, possibly with some characters left
  // unconverted. The pieces are joined with no separator.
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
  // Xlib returns 32-bit properties as an array of long, so the first long is the id. 0 means
  // unknown.
  if (type != XA_CARDINAL || format != 32 || count < 1 || !data) return 0;
  return static_cast<ProcessId>(*reinterpret_cast<const long*>(data));
}

std::vector<Window> childrenOf(Display* display, Window parent) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return {};
  XOwned<Window> owned(children);
  // XQueryTree lists children in stacking order, bottom-most first, so every search here prefers
  // the lowest window that matches.
  return std::vector<Window>(children, children + count);
}

// The client window of a child of the root: itself when nothing manages it,
// else the window that a window manager's frame holds (the one with
// WM_STATE), looking two levels down.
Window clientOf(Display* display, Window frame, Atom wmState) {
  // Example: root child F lacks WM_STATE and F's child C has it, so depth 0 returns C. A
  // grandchild with WM_STATE is found at depth 1. Deeper windows are never checked, and F itself
  // is returned.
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

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

X11ForeignWindows::X11ForeignWindows() {
  if (Display* shared = qtDisplay()) {
    // The deleter does nothing, because the toolkit owns its connection and closes it.
    display_ = std::shared_ptr<Display>(shared, [](Display*) {});
  } else if (Display* own = XOpenDisplay(nullptr)) {
    // Closed when the last copy of display_ goes. If this open fails too, display_ stays null and
    // every call returns its failure value.
    display_ = std::shared_ptr<Display>(own, DisplayCloser{});
  }
}

X11ForeignWindows::~X11ForeignWindows() = default;

ForeignWindowId X11ForeignWindows::findWindow(const QString& title, ProcessId pid, ForeignWindowId within) {
  if (!display_) return 0;
  Display* display = display_.get();
  ErrorTrap trap(display);  // windows may vanish while we look at them
  const Atom wmState = atom(display, "WM_STATE");
  // Without within, the top-level windows are the root's children. With it, only within's direct
  // children are searched, and no frames are unwrapped.
  const Window parent = within != 0 ? static_cast<Window>(within) : DefaultRootWindow(display);
  for (Window child : childrenOf(display, parent)) {
    // A top-level window may sit in a window manager's frame; a child of
    // our own window is itself the player's.
    const Window client = within != 0 ? child : clientOf(display, child, wmState);
    if (titleOf(display, client) != title) continue;
    // A pid of 0 accepts any window, including windows that publish no _NET_WM_PID.
    if (pid != 0 && pidOf(display, client) != pid) continue;
    return client;
  }
  return 0;
}

bool X11ForeignWindows::sendKey(ForeignWindowId id, int keyCode) {
  if (!display_ || !id) return false;
  KeySym symbol = NoSymbol;
  // Only letters and digits are accepted. A capital maps to the lowercase keysym because no Shift
  // state is sent: 'Q' gives XK_a + 16, which is XK_q.
  if (keyCode >= 'A' && keyCode <= 'Z') {
    symbol = XK_a + (keyCode - 'A');
  } else if (keyCode >= '0' && keyCode <= '9') {
    symbol = XK_0 + (keyCode - '0');
  }
  Display* display = display_.get();
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  // Any other keyCode, or a keysym with no keycode on this keyboard, fails before anything is
  // sent.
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
  // True means no X error came back, not that the receiver acted on the key.
  return !trap.failed();
}

void X11ForeignWindows::pauseBetweenLooks() {
  // Blocks the calling thread for the whole pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(WindowSearchPauseMs));
}

}  // namespace kiru::platform
