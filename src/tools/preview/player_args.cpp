#include "tools/preview/player_args.h"

#include <charconv>

#include "tools/tool_contract.h"

namespace kiru::preview {
namespace {

// Whole decimal number, nothing else around it.
template <typename T>
bool parseDecimal(const std::string& text, T lowest, T highest, T& out) {
  if (text.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < lowest || value > highest) return false;
  out = value;
  return true;
}

}  // namespace

std::optional<PlayerArgs> parsePlayerArgs(const std::vector<std::string>& args, std::string& error) {
  if (args.empty() || args[0] != tools::GuardToken) {
    error = "this program is started by KIRU dEdo Video Converter only";
    return std::nullopt;
  }
  if (args.size() != 8 || args[1] != "-ss" || args[3] != "-x" || args[5] != "-y") {
    error = "usage: preview TOKEN -ss SECOND -x WIDTH -y HEIGHT SOURCE";
    return std::nullopt;
  }
  PlayerArgs parsed;
  if (!parseDecimal<long long>(args[2], 0, 100LL * 365 * 24 * 3600, parsed.startSecond)) {
    error = "-ss wants a whole number of seconds, not \"" + args[2] + "\"";
    return std::nullopt;
  }
  if (!parseDecimal(args[4], 1, 8192, parsed.width) || !parseDecimal(args[6], 1, 8192, parsed.height)) {
    error = "-x and -y want a window size in pixels";
    return std::nullopt;
  }
  if (args[7].empty()) {
    error = "no source file given";
    return std::nullopt;
  }
  parsed.source = args[7];
  return parsed;
}

}  // namespace kiru::preview
