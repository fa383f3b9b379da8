// The options of the two tool programs, one row each: the tools read their
// command lines by these rows, and the main program writes its command lines
// with the names taken from them, so a name can only change in one place.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kiru::tools {

// How an option's value is written.
enum class ValueForm {
  None,       // a switch: no value follows
  Path,       // a file name
  Text,       // a name the tool looks up (codec, container format)
  Whole,      // a whole number within the row's range
  Time,       // "hh:mm:ss", "hh:mm:ss.xx", "mm:ss" or seconds; "--:--:--" for "not known"
  BitRate,    // kilobits per second: "1200k", "1200kbps", "k" (the codec's default), or bits when 10000 or more
  FrameRate,  // frames per second: "25", "29.97", "30000/1001"; above the range's low end
  FrameSize,  // "WxH" or "W*H", each side within the row's range
  Ratio,      // "W:H", both above zero
};

// Inclusive bounds of a value; a row without a range has low == high == 0.
struct ValueRange {
  long long low = 0, high = 0;
};

template <typename Id>
struct OptionRow {
  Id id;
  std::string_view name;
  ValueForm form;
  ValueRange range;
  std::string_view meaning;
};

// The encoder's options.
enum class EncoderOption : std::size_t {
  Overwrite,
  Input,
  Start,
  Length,
  VideoCodec,
  AudioCodec,
  Format,
  VideoBitRate,
  AudioBitRate,
  FrameRate,
  Channels,
  SampleRate,
  Quality,
  Threads,
  Volume,
  PadTop,
  PadBottom,
  PadLeft,
  PadRight,
  CropTop,
  CropBottom,
  CropLeft,
  CropRight,
  Size,
  Aspect,
};

// In the order of EncoderOption.
inline constexpr std::array<OptionRow<EncoderOption>, 25> EncoderOptions = {{
    {EncoderOption::Overwrite, "-y", ValueForm::None, {}, "an existing output file is replaced"},
    {EncoderOption::Input, "-i", ValueForm::Path, {}, "the source file"},
    {EncoderOption::Start, "-ss", ValueForm::Time, {}, "where in the source the output starts"},
    {EncoderOption::Length, "-t", ValueForm::Time, {}, "how much of the source is converted"},
    {EncoderOption::VideoCodec, "-vcodec", ValueForm::Text, {}, "the video encoder"},
    {EncoderOption::AudioCodec, "-acodec", ValueForm::Text, {}, "the audio encoder"},
    {EncoderOption::Format, "-f", ValueForm::Text, {}, "the container format, when not taken from the output's name"},
    {EncoderOption::VideoBitRate, "-b", ValueForm::BitRate, {0, 200000}, "video bit rate"},
    {EncoderOption::AudioBitRate, "-ab", ValueForm::BitRate, {0, 200000}, "audio bit rate"},
    {EncoderOption::FrameRate, "-r", ValueForm::FrameRate, {0, 240}, "output frames per second"},
    {EncoderOption::Channels, "-ac", ValueForm::Whole, {1, 8}, "audio channels"},
    {EncoderOption::SampleRate, "-ar", ValueForm::Whole, {8000, 192000}, "audio samples per second"},
    {EncoderOption::Quality, "-qscale", ValueForm::Whole, {1, 31}, "quantiser of a fixed-quality encoder"},
    {EncoderOption::Threads, "-threads", ValueForm::Whole, {0, 16}, "encoder threads, 0 for as many as useful"},
    {EncoderOption::Volume, "-vol", ValueForm::Whole, {0, 400}, "sound volume in percent"},
    {EncoderOption::PadTop, "-padtop", ValueForm::Whole, {0, 4096}, "black rows above the picture"},
    {EncoderOption::PadBottom, "-padbottom", ValueForm::Whole, {0, 4096}, "black rows below the picture"},
    {EncoderOption::PadLeft, "-padleft", ValueForm::Whole, {0, 4096}, "black columns left of the picture"},
    {EncoderOption::PadRight, "-padright", ValueForm::Whole, {0, 4096}, "black columns right of the picture"},
    {EncoderOption::CropTop, "-croptop", ValueForm::Whole, {0, 8192}, "source rows cut off at the top"},
    {EncoderOption::CropBottom, "-cropbottom", ValueForm::Whole, {0, 8192}, "source rows cut off at the bottom"},
    {EncoderOption::CropLeft, "-cropleft", ValueForm::Whole, {0, 8192}, "source columns cut off at the left"},
    {EncoderOption::CropRight, "-cropright", ValueForm::Whole, {0, 8192}, "source columns cut off at the right"},
    {EncoderOption::Size, "-s", ValueForm::FrameSize, {1, 8192}, "output picture size before the pads"},
    {EncoderOption::Aspect, "-aspect", ValueForm::Ratio, {}, "display shape, checked only: output pixels are square"},
}};

// The player's options in this order before the source: the first three
// always, the window to play inside when the caller has one.
enum class PlayerOption : std::size_t { Start, Width, Height, Parent };

inline constexpr std::array<OptionRow<PlayerOption>, 4> PlayerOptions = {{
    {PlayerOption::Start, "-ss", ValueForm::Whole, {0, 100LL * 365 * 24 * 3600}, "the second playing starts at"},
    {PlayerOption::Width, "-x", ValueForm::Whole, {1, 8192}, "window width in pixels"},
    {PlayerOption::Height, "-y", ValueForm::Whole, {1, 8192}, "window height in pixels"},
    {PlayerOption::Parent,
     "-parent",
     ValueForm::Whole,
     {1, 0xFFFFFFFFLL},
     "the X window whose child the picture window is, filling it; without it the window is a top-level one"},
}};

template <typename Id, std::size_t N>
constexpr bool RowsInIdOrder(const std::array<OptionRow<Id>, N>& rows) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(EncoderOptions) && RowsInIdOrder(PlayerOptions));

constexpr const OptionRow<EncoderOption>& Row(EncoderOption id) { return EncoderOptions[static_cast<std::size_t>(id)]; }
constexpr const OptionRow<PlayerOption>& Row(PlayerOption id) { return PlayerOptions[static_cast<std::size_t>(id)]; }

constexpr std::string_view OptionName(EncoderOption id) { return Row(id).name; }
constexpr std::string_view OptionName(PlayerOption id) { return Row(id).name; }

// The encoder's row of that name; nullptr for a word that names none.
constexpr const OptionRow<EncoderOption>* FindEncoderOption(std::string_view name) {
  for (const auto& row : EncoderOptions)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace kiru::tools
