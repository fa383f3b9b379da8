#include "preview/player_start.h"

#include "app/process_helpers.h"
#include "platform/command_line.h"
#include "tools/tool_contract.h"

namespace kiru::preview {

QString PlayerCommandLine(int startSecond, const QString& source, bool trailingBlank) {
  QString c = QString::fromLatin1(tools::PlayerName) + u' ' + QString::fromLatin1(tools::GuardToken) +
              QStringLiteral("  -ss  ") + QString::number(startSecond) + QStringLiteral(" -x 320 -y 240  ") +
              platform::QuoteArgument(source);
  if (trailingBlank) c += u' ';
  return c;
}

PlayerRun StartPlayer(platform::Processes& processes, platform::ForeignWindows& windows,
                      const platform::LaunchRecord& launch, const QString& commandLine, int looks) {
  KillProcessesByName(processes, QString::fromLatin1(tools::PlayerName));
  PlayerRun run;
  run.process = processes.start(commandLine, launch);
  if (run.process == 0) return run;
  run.window = windows.waitForWindow(QString::fromLatin1(tools::PlayerWindowTitle), run.process, looks);
  if (run.window == 0) processes.kill(run.process);
  return run;
}

}  // namespace kiru::preview
