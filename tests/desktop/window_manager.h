// A re-parenting window manager (openbox) on the test's X server, so that
// windows are found, framed and moved as on a user's desktop and not only
// on a bare server. The manager is this object's child process: it is
// started in the constructor's caller and ended with the object.
#pragma once

#include <sys/types.h>
#include <QString>
#include <memory>

namespace kiru::test {

class WindowManager {
 public:
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Starts openbox on $DISPLAY and returns once it manages the screen; null
  // (with the reason in *why) when it could not be started or never took
  // over within 20 s.
  static std::unique_ptr<WindowManager> startOpenbox(QString* why);

  // The same when the environment asks for it (KIRU_TEST_WINDOW_MANAGER=
  // openbox, as the second run of a test registered for both set-ups does);
  // otherwise null with an empty *why: the test runs on the bare server.
  static std::unique_ptr<WindowManager> startIfAsked(QString* why);

  pid_t pid() const { return pid_; }

 private:
  explicit WindowManager(pid_t pid) : pid_(pid) {}
  pid_t pid_;
};

// True while some client holds the root window's substructure redirection,
// which only a window manager does.
bool windowManagerRunning();

// True in a run on Weston's XWayland (tests/desktop/under_weston.sh sets
// KIRU_TEST_DESKTOP=weston), where Weston's own window manager is at work and
// no other one can start.
bool onWeston();

}  // namespace kiru::test
