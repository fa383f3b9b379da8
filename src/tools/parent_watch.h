// Both tools end with the program that started them: a conversion or a
// player window that outlives a killed or crashed main window helps nobody.
#pragma once

#include <sys/prctl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>

#include "tools/tool_contract.h"

namespace kiru::tools {

// Asks the kernel for SIGTERM when the parent ends, so the tool ends as on
// any other stop (a conversion removes its partial output). Returns false
// when the program that started the tool has already gone: it may have ended
// before the request was made, and then no signal comes. That program is the
// one StarterVariable names (the main window sets it); without it, the
// parent the tool has when it asks (a tool started by hand).
inline bool EndWithParent() {
  pid_t starter = getppid();
  if (const char* named = std::getenv(StarterVariable)) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(named, &end, 10);
    if (errno == 0 && end != named && *end == '\0' && value > 0 && value <= INT_MAX)
      starter = static_cast<pid_t>(value);
    // Not passed on to anything the tool may start.
    unsetenv(StarterVariable);
  }
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return true;
  return getppid() == starter;
}

}  // namespace kiru::tools
