// stand_in_parent PROGRAM ARGS...: starts the program as its child, prints
// "child=PID" and waits to be killed. Tests kill it to see how a tool takes
// the sudden end of the program that started it.
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: stand_in_parent PROGRAM ARGS...\n", stderr);
    return 2;
  }
  pid_t child = -1;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 1;
  std::printf("child=%d\n", int(child));
  std::fflush(stdout);
  for (;;) pause();
}
