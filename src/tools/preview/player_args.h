// The player's command line: the guard token, then "-ss N -x W -y H
// [-parent WINDOW] SRC", exactly as the main window and the trim dialog build
// it (they always pass the panel to play inside).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kiru::preview {

struct PlayerArgs {
  long long startSecond = 0;
  int width = 320;
  int height = 240;
  // The window to play inside (an X window id); 0: a top-level window of
  // width x height.
  unsigned long parent = 0;
  std::string source;
};

// Parses argv[1..]; on a fault returns nothing and sets `error` to a one-line
// reason for standard error.
std::optional<PlayerArgs> parsePlayerArgs(const std::vector<std::string>& args, std::string& error);

}  // namespace kiru::preview
