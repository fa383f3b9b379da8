/*
 * Checks the player's command line against the player's option rows. It expects the guard token
 * first, then the option names at positions 1, 3, 5 and optionally 7, and the source as the last
 * word. Each value is parsed as a whole decimal within its row's inclusive range. Parsing stops at
 * the first fault and leaves a one-line reason in `error`.
 */
#include "tools/preview/player_args.h"

#include <charconv>

#include "tools/tool_contract.h"
#include "tools/tool_options.h"

namespace kiru::preview {
namespace {

using tools::PlayerOption;

// Whole decimal number within the option's range, nothing else around it.
template <typename T>
bool parseDecimal(const std::string& text, PlayerOption option, T& out) {
  if (text.empty()) return false;
  long long value = 0;
  // from_chars takes no leading '+' or whitespace, and the end check rejects trailing text such as
  // "320px". A number too big for long long fails with result_out_of_range.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  const tools::ValueRange range = tools::Row(option).range;
  // The bounds are inclusive, so a width of "0" fails because the low end is 1. Since every row's
  // high end fits T, the cast below cannot overflow.
  if (value < range.low || value > range.high) return false;
  out = static_cast<T>(value);
  return true;
}

}  // namespace

std::optional<PlayerArgs> parsePlayerArgs(const std::vector<std::string>& args, std::string& error) {
  if (args.empty() || args[0] != tools::GuardToken) {
    error = "this program is started by KIRU dEdo Video Converter only";
    return std::nullopt;
  }
  // Only two lengths pass: 8 words (token, three name/value pairs, source) or 10 words with
  // "-parent" at index 7. A 10-word line with any other word there falls through to the usage
  // error.
  const bool withParent = args.size() == 10 && args[7] == tools::OptionName(PlayerOption::Parent);
  if ((args.size() != 8 && !withParent) || args[1] != tools::OptionName(PlayerOption::Start) ||
      args[3] != tools::OptionName(PlayerOption::Width) || args[5] != tools::OptionName(PlayerOption::Height)) {
    error = "usage: preview TOKEN -ss SECOND -x WIDTH -y HEIGHT [-parent WINDOW] SOURCE";
    return std::nullopt;
  }
  PlayerArgs parsed;
  if (!parseDecimal(args[2], PlayerOption::Start, parsed.startSecond)) {
    error = "-ss wants a whole number of seconds, not \"" + args[2] + "\"";
    return std::nullopt;
  }
  if (!parseDecimal(args[4], PlayerOption::Width, parsed.width) ||
      !parseDecimal(args[6], PlayerOption::Height, parsed.height)) {
    error = "-x and -y want a window size in pixels";
    return std::nullopt;
  }
  if (withParent && !parseDecimal(args[8], PlayerOption::Parent, parsed.parent)) {
    error = "-parent wants a window id in decimal, not \"" + args[8] + "\"";
    return std::nullopt;
  }
  // This is args[7] without a parent and args[9] with one.
  const std::string& source = args.back();
  if (source.empty()) {
    error = "no source file given";
    return std::nullopt;
  }
  parsed.source = source;
  return parsed;
}

}  // namespace kiru::preview
