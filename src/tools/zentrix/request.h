// What one run of the tool was asked to do, parsed from its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kiru::zentrix {

// The size of the output picture before pads.
struct FrameSize {
  int width = 0, height = 0;
};

struct Margins {
  int top = 0, bottom = 0, left = 0, right = 0;
  bool any() const { return top || bottom || left || right; }
};

struct Request {
  std::string input;
  std::string output;
  bool overwrite = false;                        // -y
  double start = 0;                              // -ss, seconds
  std::optional<double> length;                  // -t, seconds
  std::string videoCodec;                        // as given: mpeg4, libx264, wmv2, xvid, ...
  std::string audioCodec;                        // as given: libfaac, aac, wmav2, libmp3lame, ...
  std::string format;                            // -f
  long videoKbps = 0;                            // -b
  long audioKbps = 0;                            // -ab
  std::optional<std::pair<int, int>> frameRate;  // -r as a fraction
  int channels = 0;                              // -ac
  int sampleRate = 0;                            // -ar
  int qscale = 0;                                // -qscale
  int threads = 0;                               // -threads
  std::optional<FrameSize> size;                 // -s
  Margins pad;                                   // -padtop ...
  Margins crop;                                  // -croptop ...
  int volume = 100;                              // -vol, percent
};

// Thrown for a command line the tool cannot follow; the text is what the
// user sees after "Error: ".
struct BadRequest {
  std::string message;
};

// Parses the words after the guard token. Throws BadRequest.
Request parseRequest(const std::vector<std::string>& args);

// "hh:mm:ss", "hh:mm:ss.xx", "mm:ss" or plain seconds; nullopt if malformed.
std::optional<double> parseTimeText(const std::string& text);

// -r values: "25", "29.97" (30000/1001), "23.97" (24000/1001), "30000/1001".
std::optional<std::pair<int, int>> parseFrameRate(const std::string& text);

// "hh:mm:ss.xx" with two decimals, as probes and notes print it.
std::string formatDuration(double seconds);

}  // namespace kiru::zentrix
