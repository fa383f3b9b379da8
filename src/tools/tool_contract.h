// What the main window and its two tool programs agree on: the programs'
// names, the guard token, the words the main window looks for in the
// encoder's output and the name of the encoder's partial file. Kept in one
// place so both sides cannot drift apart.
#pragma once

#include <limits.h>
#include <array>
#include <string>
#include <string_view>

namespace kiru::tools {

// Placed right after the program name on every tool command line; a tool
// started without it refuses to work.
inline constexpr std::string_view GuardToken = "kdv";

inline constexpr std::string_view EncoderName = "zentrix";
inline constexpr std::string_view PlayerName = "preview";

// Title of the player's top-level window, which the main window looks for.
inline constexpr std::string_view PlayerWindowTitle = "Preview";

// The environment variable in which the main window gives a tool it starts
// its own process id. The tool compares it with its parent when it asks to
// end with it: had the main window already ended, the tool would have been
// handed to another process and would run on as an orphan.
inline constexpr const char* StarterVariable = "KIRU_STARTER_PID";

// Keys the main window sends the player window (virtual key codes).
inline constexpr int PlayerPauseKey = 80;  // 'P'
inline constexpr int PlayerQuitKey = 81;   // 'Q'

// Probe output.
inline constexpr std::string_view DurationTag = "Duration:";
inline constexpr std::string_view ResolutionTag = "Resolution:";
inline constexpr std::string_view EmptyDuration = "00:00:00";
inline constexpr std::array<std::string_view, 6> ProbeRejectWords = {"Unknown", "no such file", "Incorrect",
                                                                     "no file", "Unable",       "Unsupported"};

// Conversion output.
inline constexpr std::string_view ProgressTimeTag = "time=";
inline constexpr std::string_view ProgressRateTag = "bitrate";
inline constexpr std::string_view SuccessWord = "global";
inline constexpr std::array<std::string_view, 7> ConvertFailureWords = {"Unknown", "Incorrect", "incorrect", "no file",
                                                                        "Unable",  "Could not", "Error"};

// A conversion writes this hidden file beside its output and gives it the
// output's name only once it is complete. While the encoder runs it holds a
// lock on it; a run killed outright leaves it behind for the main window to
// remove.
inline constexpr std::string_view PartialSuffix = ".zentrix-part";

// The partial file's path for an output path: same folder, "." + name +
// PartialSuffix. A long name gives up its end, never in the middle of a
// UTF-8 character, so the whole still fits a file name.
inline std::string PartialPathFor(const std::string& output) {
  const size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  const size_t room = NAME_MAX - 1 - PartialSuffix.size();
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return folder + "." + name + std::string(PartialSuffix);
}

}  // namespace kiru::tools
