// Two real starts of the program on a real X server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "app/app_identity.h"
#include "desktop/window_state.h"
#include "platform/linux_processes.h"
#include "platform/linux_single_instance.h"
#include "platform/x11_rendezvous.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

using namespace kiru::platform;
using namespace std::chrono_literals;

// The path holds blanks and the process starter takes a whole command line (as "openbox
// --sm-disable" shows), so the quotes keep the path one word.
const QString Program = QStringLiteral("\"" KIRU_APPDIR "/KIRU dEdo Video Converter\"");

// Checks every 50 ms until the limit passes, then once more, so a condition that turns true right
// at the deadline still counts; the default limit is 60 seconds.
bool pollFor(const std::function<bool()>& condition, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

class SingleInstanceX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    // XOpenDisplay(nullptr) connects to the server named by DISPLAY; every test below needs that
    // server.
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    // A home and a lock place of this test's own, away from any other copy.
    ASSERT_TRUE(QDir().mkpath(root_.filePath("home/bob")));
    ASSERT_TRUE(QDir().mkpath(root_.filePath("run")));
    // The lock place is made owner-only, as a runtime folder is expected to be, before
    // XDG_RUNTIME_DIR points at it.
    QFile::setPermissions(root_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The old values are kept so TearDown can put them back; both variables then point into the
    // temporary folder for the test and the copies it starts.
    oldHome_ = qgetenv("HOME");
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("HOME", QFile::encodeName(root_.filePath("home/bob")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root_.filePath("run")));
  }

  void TearDown() override {
    // Ends the started processes newest first, so a program copy goes before a window manager
    // started ahead of it.
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) processes_.kill(*it);
    qputenv("HOME", oldHome_);
    qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    if (display_) XCloseDisplay(display_);
  }

  ProcessId startProgram() {
    // A pid of 0 means the start failed; only real pids are recorded for TearDown to kill.
    const ProcessId pid = processes_.start(Program, LaunchRecord{});
    if (pid) started_.push_back(pid);
    return pid;
  }

  // Top-level windows of the program's class that are on screen.
  std::vector<Window> shownWindows() {
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only the root's direct children are looked at, so a client reparented into a manager's frame
    // would not be counted here.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XClassHint hint{nullptr, nullptr};
      // Windows without a class hint are skipped; XGetClassHint allocates both strings, which are
      // freed with XFree whether or not the class matches.
      if (!XGetClassHint(display_, children[i], &hint)) continue;
      const bool ours = hint.res_class && kiru::MainWindowClass == QString::fromUtf8(hint.res_class);
      XFree(hint.res_name);
      XFree(hint.res_class);
      if (ours && viewable(children[i])) found.push_back(children[i]);
    }
    XFree(children);
    return found;
  }

  // A helper program of the test (the window manager), ended with the test.
  ProcessId startDetached(const QString& commandLine) {
    const ProcessId pid = processes_.start(commandLine, LaunchRecord{});
    if (pid) started_.push_back(pid);
    return pid;
  }

  bool activeWindowSupported() {
    // A manager that follows EWMH sets _NET_SUPPORTING_WM_CHECK on the root to one window; finding
    // that single item is taken as the sign that the manager is running.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool present = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, AnyPropertyType,
                                            &type, &format, &items, &after, &data) == Success &&
                         items == 1;
    if (data) XFree(data);
    return present;
  }

  bool viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
  }

  // True when `upper` is above `lower` among the root's children.
  bool above(Window upper, Window lower) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists the root's children from bottom to top in stacking order, so a higher index
    // means higher on screen; if the query fails, count stays 0 and the answer is false.
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    int upperAt = -1, lowerAt = -1;
    for (unsigned i = 0; i < count; ++i) {
      if (children[i] == upper) upperAt = static_cast<int>(i);
      if (children[i] == lower) lowerAt = static_cast<int>(i);
    }
    XFree(children);
    // A window missing from the list gives -1; requiring lowerAt >= 0 with upperAt above it means
    // both must be present.
    return upperAt > lowerAt && lowerAt >= 0;
  }

  bool hasFocus(Window w) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // Only an exact match counts; a focus of None or PointerRoot is never this window.
    return focus == w;
  }

  QTemporaryDir root_;
  Display* display_ = nullptr;
  LinuxProcesses processes_{QString()};
  std::vector<ProcessId> started_;
  QByteArray oldHome_, oldRuntime_;
};

TEST_F(SingleInstanceX11, SecondStartRestoresAMinimisedFirstCopyAndShowsNothing) {
  const ProcessId first = startProgram();
  ASSERT_NE(first, 0);
  ASSERT_TRUE(pollFor([&] { return shownWindows().size() == 1; }));
  const Window main = shownWindows().front();
  EXPECT_EQ(x11::findWindowOfClass(display_, kiru::MainWindowClass) != 0, true);

  // Minimise it the way a window manager does (unmapped, iconic) and put
  // another window over the place it had.
  XUnmapWindow(display_, main);
  // A plain window mapped and raised over the main window's place, so "raised" below can only pass
  // if the main window goes above it.
  const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280, 1024, 0, 0, 0);
  XMapRaised(display_, cover);
  XSync(display_, False);
  ASSERT_TRUE(pollFor([&] { return !viewable(main); }));

  const ProcessId second = startProgram();
  ASSERT_NE(second, 0);
  // The second copy must end by itself within 60 seconds with exit code 0, having handed off
  // rather than opened its own window.
  EXPECT_EQ(processes_.wait(second, 60000), WaitResult::Exited);
  EXPECT_EQ(processes_.exitCode(second), 0);

  EXPECT_TRUE(pollFor([&] { return viewable(main); })) << "not restored";
  EXPECT_TRUE(pollFor([&] { return above(main, cover); })) << "not raised";
  EXPECT_TRUE(pollFor([&] { return hasFocus(main); }, 20s)) << "not focused";
  // Exactly the old main window is shown: the second start made no window of the program's class.
  EXPECT_EQ(shownWindows(), std::vector<Window>{main});
  EXPECT_TRUE(processes_.isRunning(first));
  XDestroyWindow(display_, cover);
}

// Reads _NET_ACTIVE_WINDOW from the root; gives 0 when the property is absent, of another type or
// not one item. Xlib returns 32-bit property data as longs, hence the cast.
Window activeWindow(Display* display) {
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Window w = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format, &items,
                         &after, &data) == Success &&
      data && items == 1)
    w = static_cast<Window>(reinterpret_cast<long*>(data)[0]);
  if (data) XFree(data);
  return w;
}

// The same under a real window manager, which iconifies by request and
// keeps its own idea of the active window.
TEST_F(SingleInstanceX11, UnderAWindowManagerTheMinimisedFirstCopyComesBackActive) {
  // Started through startDetached so TearDown ends the manager after the program.
  const ProcessId wm = startDetached("openbox --sm-disable");
  ASSERT_NE(wm, 0);
  ASSERT_TRUE(pollFor([&] { return activeWindowSupported(); })) << "no window manager";
  ASSERT_NE(startProgram(), 0);
  Window main = 0;
  ASSERT_TRUE(pollFor([&] {
    main = x11::findWindowOfClass(display_, kiru::MainWindowClass);
    return main && kiru::test::wmStateOf(display_, main) == NormalState;
  }));

  // XIconifyWindow asks the manager to iconify rather than unmapping directly, so the manager's
  // WM_STATE goes to IconicState.
  XIconifyWindow(display_, main, DefaultScreen(display_));
  XSync(display_, False);
  ASSERT_TRUE(pollFor([&] { return kiru::test::wmStateOf(display_, main) == IconicState; }));

  const ProcessId second = startProgram();
  ASSERT_NE(second, 0);
  EXPECT_EQ(processes_.wait(second, 60000), WaitResult::Exited);
  EXPECT_TRUE(pollFor([&] { return kiru::test::wmStateOf(display_, main) == NormalState; })) << "still iconic";
  EXPECT_TRUE(pollFor([&] { return activeWindow(display_) == main; }, 20s)) << "not active";
}

// The root's child that holds the window: the window manager's frame.
Window frameOf(Display* display, Window w) {
  // Climbs parent links until the parent is the root and returns that window; a window directly
  // under the root is its own frame, and a failed query gives 0.
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
}

// Weston's window manager ignores an activation request from a client; the
// second start must still bring the first copy above whatever covers it.
// Registered for the Weston run only.
TEST_F(SingleInstanceX11, OnWestonTheCoveredFirstCopyComesToTheFront) {
  ASSERT_NE(startProgram(), 0);
  Window main = 0;
  ASSERT_TRUE(pollFor([&] {
    main = x11::findWindowOfClass(display_, kiru::MainWindowClass);
    return main && viewable(main) && activeWindow(display_) == main;
  })) << "the first copy never became the active window";

  // Another program's window over the whole screen takes the front.
  const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280, 1024, 0, 0, 0);
  XMapWindow(display_, cover);
  XSync(display_, False);
  ASSERT_TRUE(pollFor([&] {
    // Frames are compared, not clients, because under a manager only frames are the root's
    // children and so only they appear in above's list.
    return activeWindow(display_) == cover && above(frameOf(display_, cover), frameOf(display_, main));
  })) << "the cover did not take the front";

  const ProcessId second = startProgram();
  ASSERT_NE(second, 0);
  EXPECT_EQ(processes_.wait(second, 60000), WaitResult::Exited);
  EXPECT_EQ(processes_.exitCode(second), 0);
  EXPECT_TRUE(pollFor([&] { return activeWindow(display_) == main; }, 20s)) << "not active";
  EXPECT_TRUE(pollFor([&] { return above(frameOf(display_, main), frameOf(display_, cover)); }, 20s)) << "not in front";
  EXPECT_EQ(x11::findWindowOfClass(display_, kiru::MainWindowClass), main) << "a second main window";
  XDestroyWindow(display_, cover);
}

// Some window managers nest a client deeper than one frame; others list
// their clients on the root window, which is then looked at first.
TEST_F(SingleInstanceX11, FindsTheWindowAtAnyDepthAndInTheManagersList) {
  const Window root = DefaultRootWindow(display_);
  auto withClass = [&](Window w) {
    QByteArray name = kiru::MainWindowClass.toUtf8();
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(display_, w, &hint);
  };
  Window parent = root;
  std::vector<Window> chain;
  // Four nested windows with the class set on the deepest only, so finding it means the search
  // goes beyond the root's children.
  for (int depth = 0; depth < 4; ++depth) {
    parent = XCreateSimpleWindow(display_, parent, 0, 0, 10, 10, 0, 0, 0);
    chain.push_back(parent);
  }
  withClass(chain.back());
  XSync(display_, False);
  EXPECT_EQ(x11::findWindowOfClass(display_, kiru::MainWindowClass), chain.back()) << "four levels down";

  Window listed = chain.back();
  // A deeper matching window is listed in _NET_CLIENT_LIST; the shallower chain.back() also
  // matches, so getting `listed` shows the list is read before the tree.
  for (int depth = 0; depth < 3; ++depth) listed = XCreateSimpleWindow(display_, listed, 0, 0, 5, 5, 0, 0, 0);
  withClass(listed);
  const Atom clientList = XInternAtom(display_, "_NET_CLIENT_LIST", False);
  XChangeProperty(display_, root, clientList, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&listed), 1);
  XSync(display_, False);
  EXPECT_EQ(x11::findWindowOfClass(display_, kiru::MainWindowClass), listed) << "the manager's list first";

  // A listed window that is gone is passed over, not a reason to end.
  const Window gone = XCreateSimpleWindow(display_, root, 0, 0, 5, 5, 0, 0, 0);
  XDestroyWindow(display_, gone);
  XChangeProperty(display_, root, clientList, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&gone), 1);
  XSync(display_, False);
  EXPECT_EQ(x11::findWindowOfClass(display_, kiru::MainWindowClass), chain.back());

  XDeleteProperty(display_, root, clientList);
  // Destroying the top of the chain also destroys every window below it, including `listed`.
  XDestroyWindow(display_, chain.front());
  XSync(display_, False);
}

TEST_F(SingleInstanceX11, SecondStartWhileTheFirstHasNoWindowYetJustEnds) {
  // Hold the lock as a first copy would before its window exists.
  const QString lock = LinuxSingleInstance::lockPath(kiru::SingleInstanceName);
  // The lock must fall under the test's own runtime folder, so the lock taken here is the one the
  // started copy will meet.
  ASSERT_TRUE(lock.startsWith(root_.filePath("run")));
  // O_CLOEXEC keeps the descriptor out of the started program, so only the test holds the lock;
  // LOCK_NB makes the test fail at once rather than wait if the lock is already taken.
  const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

  const ProcessId second = startProgram();
  ASSERT_NE(second, 0);
  EXPECT_EQ(processes_.wait(second, 60000), WaitResult::Exited);
  EXPECT_EQ(processes_.exitCode(second), 0);
  // With the lock held and no window to hand off to, the second copy ends with 0 and shows
  // nothing.
  EXPECT_TRUE(shownWindows().empty());
  ::close(fd);
}

}  // namespace
