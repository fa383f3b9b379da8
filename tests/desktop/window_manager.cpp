#include "desktop/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace kiru::test {
namespace {

using namespace std::chrono_literals;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The window named by the root's _NET_SUPPORTING_WM_CHECK, which a running
// EWMH manager keeps alive and names itself on.
bool supportingCheckPresent(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data);
  const bool present = rc == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return present;
}

bool redirected(Display* display) {
  XWindowAttributes root{};
  return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Whether the manager has taken a window of ours into a frame: it then
// handles the windows a test shows, not only holds the root.
bool framed(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

}  // namespace

bool windowManagerRunning() {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  return display && redirected(display.get());
}

bool onWeston() { return qgetenv("KIRU_TEST_DESKTOP") == "weston"; }

std::unique_ptr<WindowManager> WindowManager::startOpenbox(QString* why) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    *why = "no X display to manage";
    return nullptr;
  }
  if (redirected(display.get())) {
    *why = "another window manager already runs on this display";
    return nullptr;
  }
  char program[] = "openbox";
  char noSession[] = "--sm-disable";
  char* argv[] = {program, noSession, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *why = "openbox could not be started (is it installed? scripts/setup installs it)";
    return nullptr;
  }
  std::unique_ptr<WindowManager> manager(new WindowManager(pid));
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      manager->pid_ = 0;
      *why = "openbox ended at once";
      return nullptr;
    }
    if (redirected(display.get()) && supportingCheckPresent(display.get())) break;
    std::this_thread::sleep_for(10ms);
  }
  // Holding the root comes early in openbox's start, and a window shown
  // before the rest of it is done stays unmapped for good: its map request
  // is dropped. A probe window of our own, shown until it is framed, says
  // the manager now handles what a test shows.
  const Window probe = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 8, 8, 0, 0, 0);
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() < until) {
    XUnmapWindow(display.get(), probe);
    XMapWindow(display.get(), probe);
    XSync(display.get(), False);
    const auto asked = std::chrono::steady_clock::now();
    while (!ready && std::chrono::steady_clock::now() - asked < 250ms) {
      ready = framed(display.get(), probe);
      if (!ready) std::this_thread::sleep_for(10ms);
    }
  }
  XDestroyWindow(display.get(), probe);
  XSync(display.get(), False);
  if (ready) return manager;
  *why = "openbox did not take over the screen within 20 s";
  return nullptr;
}

std::unique_ptr<WindowManager> WindowManager::startIfAsked(QString* why) {
  why->clear();
  const QByteArray wanted = qgetenv("KIRU_TEST_WINDOW_MANAGER");
  if (wanted.isEmpty()) return nullptr;
  if (wanted != "openbox") {
    *why = "unknown KIRU_TEST_WINDOW_MANAGER: " + QString::fromUtf8(wanted);
    return nullptr;
  }
  return startOpenbox(why);
}

WindowManager::~WindowManager() {
  if (!pid_) return;
  ::kill(pid_, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + 5s;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace kiru::test
