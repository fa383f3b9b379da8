// Both tools end with the program that started them: a conversion or a
// player window that outlives a killed or crashed main window helps nobody.
#pragma once

#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>

namespace kiru::tools {

// Asks the kernel for SIGTERM when the parent ends, so the tool ends as on
// any other stop (a conversion removes its partial output). Returns false
// when the parent has already gone: it may have ended before the request
// was made, and then no signal comes.
inline bool EndWithParent() {
  const pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return true;
  return getppid() == parent;
}

}  // namespace kiru::tools
