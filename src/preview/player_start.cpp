/*
 * Builds the player tool's command line and starts it inside a panel: any earlier player is ended
 * first, and the new one is ended again when its window never appears.
 */
#include "preview/player_start.h"

#include "app/tool_command.h"
#include "platform/command_line.h"
#include "tools/tool_contract.h"

namespace kiru::preview {

// The size 320 by 240 is fixed; quoting keeps a source path with spaces as one argument.
QString PlayerCommandLine(int startSecond, platform::ForeignWindowId panel, const QString& source, bool trailingBlank) {
  using tools::PlayerOption;
  QString c = ToolHead(tools::PlayerName) +
              QStringLiteral("  %1  %2 %3 320 %4 240 %5 %6  ")
                  .arg(OptionWord(PlayerOption::Start), QString::number(startSecond), OptionWord(PlayerOption::Width),
                       OptionWord(PlayerOption::Height), OptionWord(PlayerOption::Parent), QString::number(panel)) +
              platform::QuoteArgument(source);
  if (trailingBlank) c += u' ';
  return c;
}

PlayerRun StartPlayer(platform::Processes& processes, platform::ForeignWindows& windows,
                      const platform::LaunchRecord& launch, const QString& commandLine, int looks,
                      platform::ForeignWindowId panel) {
  processes.endStarted(ToolFileName(tools::PlayerName));
  PlayerRun run;
  run.process = processes.start(commandLine, launch);
  // A process id of 0 means nothing started, so no window is looked for and window stays 0.
  if (run.process == 0) return run;
  run.window = windows.waitForWindow(Latin1Text(tools::PlayerWindowTitle), run.process, looks, panel);
  if (run.window == 0) processes.kill(run.process);
  return run;
}

}  // namespace kiru::preview
