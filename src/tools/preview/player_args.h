// The player's command line: the guard token, then "-ss N -x W -y H SRC",
// exactly as the main window and the trim dialog build it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kiru::preview {

struct PlayerArgs {
  long long startSecond = 0;
  int width = 320;
  int height = 240;
  std::string source;
};

// Parses argv[1..]; on a fault returns nothing and sets `error` to a one-line
// reason for standard error.
std::optional<PlayerArgs> parsePlayerArgs(const std::vector<std::string>& args, std::string& error);

}  // namespace kiru::preview
