// Another program's top-level window inside one of our panels: the player
// tool's "Preview" window, which the main window's preview and the trim
// dialog find by its title, adopt into a panel and drive with keys.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/processes.h"

class QWidget;

namespace kiru::platform {

// The native window id (an X11 window on Linux); 0 means "none".
using ForeignWindowId = std::uint64_t;

// The pause between two looks of the window search.
inline constexpr int WindowSearchPauseMs = 50;

class ForeignWindows {
 public:
  virtual ~ForeignWindows() = default;

  // One look for a top-level window titled exactly `title` that belongs to
  // the process `pid` (0: to any process). 0 when there is none.
  virtual ForeignWindowId findWindow(const QString& title, ProcessId pid) = 0;

  // The search loop of both callers: look, wait 50 ms, look again, at most
  // `looks` looks in all; no wait after the last look. 0 when none showed up.
  ForeignWindowId waitForWindow(const QString& title, ProcessId pid, int looks) {
    for (int look = 1; look <= looks; ++look) {
      if (ForeignWindowId found = findWindow(title, pid)) return found;
      if (look < looks) pauseBetweenLooks();
    }
    return 0;
  }

  // Makes the window a child of the panel's native window, placed so that
  // its picture fills the panel exactly, and keeps it filling the panel when
  // the panel is resized. Before the panel or its native window goes away
  // the window is handed back to the desktop, so it is never destroyed under
  // its program. False when the window is gone.
  virtual bool adopt(ForeignWindowId window, QWidget& panel) = 0;

  // Hands an adopted window back to the desktop as a top-level window, if it
  // still sits in our panel; nothing otherwise.
  virtual void release(ForeignWindowId window) = 0;

  // Sends key-down then key-up of a Windows virtual key code ('A'..'Z',
  // '0'..'9'; the player knows 80 'P' and 81 'Q') with increasing times, and
  // returns once the display server has handled both. False when the window
  // is gone or the key has no code on this keyboard.
  virtual bool sendKey(ForeignWindowId window, int keyCode) = 0;

 protected:
  // Waits WindowSearchPauseMs; a test's fake only counts.
  virtual void pauseBetweenLooks() = 0;
};

}  // namespace kiru::platform
