#include "platform/linux_shell.h"

#include "platform/linux_processes.h"

namespace kiru::platform {

namespace {

// xdg-open normally returns once the opener has been handed the target; one
// that stays longer is taken as started and reaped later.
constexpr int OpenerWaitMs = 3000;

}  // namespace

bool LinuxShell::open(const QString& target) {
  if (target.isEmpty()) return false;
  // The target is one argument; a name beginning with '-' must not read as
  // an option.
  const QString argument = target.startsWith(u'-') ? QStringLiteral("./") + target : target;
  const ProcessId pid = processes_.startArguments({QStringLiteral("xdg-open"), argument}, LaunchRecord{});
  if (pid == 0) return false;
  if (processes_.wait(pid, OpenerWaitMs) == WaitResult::TimedOut) return true;
  return processes_.exitCode(pid) == 0;
}

}  // namespace kiru::platform
