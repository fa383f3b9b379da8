// ForeignWindows on X11: a search of a window's children (or of the root
// window's children and the client windows inside a window manager's frames)
// by _NET_WM_NAME, then WM_NAME, narrowed by _NET_WM_PID; key events by
// XSendEvent.
#pragma once

#include <memory>

#include "platform/foreign_window.h"

// Xlib's Display, declared here so this header pulls in none of Xlib's macros.
struct _XDisplay;

namespace kiru::platform {

class X11ForeignWindows final : public ForeignWindows {
 public:
  // Uses the application's own X connection when Qt runs on X11 (so our
  // requests stay in order with Qt's), otherwise opens one.
  X11ForeignWindows();
  ~X11ForeignWindows() override;

  // False when there is no X display at all; every call then fails quietly.
  bool connected() const { return display_ != nullptr; }

  ForeignWindowId findWindow(const QString& title, ProcessId pid, ForeignWindowId within) override;
  bool sendKey(ForeignWindowId window, int keyCode) override;

 protected:
  void pauseBetweenLooks() override;

 private:
  std::shared_ptr<_XDisplay> display_;
  unsigned long lastKeyTime_ = 0;  // X server time of the last key event sent
};

}  // namespace kiru::platform
