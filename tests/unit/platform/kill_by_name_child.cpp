// Started by the process tests under a name of their choosing.
//   wait          sleeps until it is ended
//   stubborn      the same, but ignores SIGTERM
//   tidy          on SIGTERM ends with exit code 3, as a tool that cleans up
//   kill NAME     ends every process called NAME in its own folder, itself
//                 included, and prints "survived" only if it is still alive
//                 afterwards
#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>

#include "platform/linux_processes.h"

namespace {
void tidyUp(int) { _exit(3); }
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "stubborn") == 0) ::signal(SIGTERM, SIG_IGN);
  if (argc >= 2 && std::strcmp(argv[1], "tidy") == 0) ::signal(SIGTERM, tidyUp);
  if (argc >= 2 && (std::strcmp(argv[1], "wait") == 0 || std::strcmp(argv[1], "stubborn") == 0 ||
                    std::strcmp(argv[1], "tidy") == 0)) {
    // Tells the test that the signal disposition is in place.
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  if (argc >= 3 && std::strcmp(argv[1], "kill") == 0) {
    kiru::platform::LinuxProcesses processes{QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()};
    processes.killByName(QString::fromLocal8Bit(argv[2]));
    std::printf("survived\n");
    return 0;
  }
  return 2;
}
