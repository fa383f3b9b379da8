// Started by the process tests under a name of their choosing.
//   wait          sleeps until it is ended
//   kill NAME     ends every process called NAME, itself included, and
//                 prints "survived" only if it is still alive afterwards
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstring>

#include "platform/linux_processes.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
    for (;;) ::pause();
  }
  if (argc >= 3 && std::strcmp(argv[1], "kill") == 0) {
    kiru::platform::LinuxProcesses processes{QString()};
    processes.killByName(QString::fromLocal8Bit(argv[2]));
    std::printf("survived\n");
    return 0;
  }
  return 2;
}
