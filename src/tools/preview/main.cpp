// preview: the player window that KIRU dEdo Video Converter adopts into its
// panels. Started as "preview TOKEN -ss N -x 320 -y 240 SOURCE".
#include <SDL.h>

#include <cstdio>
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
  int exitCode = 0;
  {
    kiru::preview::Player player(std::move(*parsed));
    exitCode = player.run();
  }
  SDL_Quit();
  return exitCode;
}
