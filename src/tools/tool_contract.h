// What the main window and its two tool programs agree on: the programs'
// names, the guard token, and the words the main window looks for in the
// encoder's output. Kept in one place so both sides cannot drift apart.
#pragma once

#include <array>
#include <string_view>

namespace kiru::tools {

// Placed right after the program name on every tool command line; a tool
// started without it refuses to work.
inline constexpr std::string_view GuardToken = "kdv";

inline constexpr std::string_view EncoderName = "zentrix";
inline constexpr std::string_view PlayerName = "preview";

// Title of the player's top-level window, which the main window looks for.
inline constexpr std::string_view PlayerWindowTitle = "Preview";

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

}  // namespace kiru::tools
