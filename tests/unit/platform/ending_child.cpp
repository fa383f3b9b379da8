// Started by the process tests under a name of their choosing.
//   wait          sleeps until it is ended
//   stubborn      the same, but ignores SIGTERM
//   tidy          on SIGTERM ends with exit code 3, as a tool that cleans up
#include <signal.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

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
  return 2;
}
