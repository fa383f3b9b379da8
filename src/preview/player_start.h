// Starting the player tool inside a panel: the main window's preview and the
// trim dialog's player start it the same way and differ only in how long
// they look for its window and in one trailing blank of the command line.
#pragma once

#include <QString>

#include "platform/foreign_window.h"
#include "platform/processes.h"

namespace kiru::preview {

// How many times each caller looks for the player's window, 50 ms apart.
inline constexpr int MainPreviewLooks = 41;
inline constexpr int TrimPlayerLooks = 31;

// `preview <guard>  -ss  N -x 320 -y 240 -parent <panel>  "<source>"`, the
// panel being the native window the player makes its window inside; the
// trim dialog's form ends with one more blank after the closing quote.
QString PlayerCommandLine(int startSecond, platform::ForeignWindowId panel, const QString& source,
                          bool trailingBlank = false);

struct PlayerRun {
  platform::ProcessId process = 0;       // 0: the tool could not be started
  platform::ForeignWindowId window = 0;  // 0: no window showed up in time
};

// Ends every player this program started that still runs, starts
// commandLine with `launch` and looks for the new process's "Preview" window
// among the panel's children at most `looks` times. A player whose window
// never shows up is ended again: nothing could stop or hide it later.
PlayerRun StartPlayer(platform::Processes& processes, platform::ForeignWindows& windows,
                      const platform::LaunchRecord& launch, const QString& commandLine, int looks,
                      platform::ForeignWindowId panel);

}  // namespace kiru::preview
