// Another program's window inside one of our panels: the player tool's
// "Preview" window, which the player creates as a child of the panel's native
// window it is given, and which the main window's preview and the trim dialog
// find there by its title and drive with keys.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/processes.h"

namespace kiru::platform {

// The native window id (an X11 window on Linux); 0 means "none".
using ForeignWindowId = std::uint64_t;

// The pause between two looks of the window search.
inline constexpr int WindowSearchPauseMs = 50;

class ForeignWindows {
 public:
  virtual ~ForeignWindows() = default;

  // One look for a window titled exactly `title` that belongs to the process
  // `pid` (0: to any process): among the children of the window `within`,
  // or with `within` 0 among the desktop's top-level windows. 0 when there
  // is none.
  virtual ForeignWindowId findWindow(const QString& title, ProcessId pid, ForeignWindowId within) = 0;

  // The search loop of both callers: look, wait 50 ms, look again, at most
  // `looks` looks in all; no wait after the last look. 0 when none showed up.
  ForeignWindowId waitForWindow(const QString& title, ProcessId pid, int looks, ForeignWindowId within = 0) {
    for (int look = 1; look <= looks; ++look) {
      if (ForeignWindowId found = findWindow(title, pid, within)) return found;
      if (look < looks) pauseBetweenLooks();
    }
    return 0;
  }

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
