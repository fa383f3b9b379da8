// preview: the player window that KIRU dEdo Video Converter shows inside its
// panels. Started as "preview TOKEN -ss N -x 320 -y 240 -parent WINDOW
// SOURCE"; without -parent it opens a window of its own.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/parent_watch.h"
#include "tools/preview/player.h"
#include "tools/preview/player_args.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = kiru::preview::parsePlayerArgs(args, error);
  if (!parsed) {
    std::fprintf(stderr, "preview: %s\n", error.c_str());
    return 2;
  }
  // SIGTERM, also the one sent when the parent ends, closes the window as
  // the quit key does.
  if (!kiru::tools::EndWithParent()) return 1;
  // The window lives inside an X window of the main program and takes its
  // keys as X events, also in a Wayland session (through XWayland): SDL's
  // X11 driver, unless the user chose a driver.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  kiru::preview::Player player(std::move(*parsed));
  const int exitCode = player.run();
  // The window is left to the X server, which frees it with our connection,
  // instead of being destroyed here. SDL wakes its waiting event loop with a
  // message sent on a second connection to that window; the server may take
  // that message after the window is gone, and the BadWindow error reaches
  // Xlib's default handler, which ends the process with status 1 after Q.
  std::fflush(nullptr);
  std::_Exit(exitCode);
}
