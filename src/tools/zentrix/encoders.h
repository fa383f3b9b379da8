// Choosing and opening the encoders for the output's streams.
#pragma once

#include <string>

#include "request.h"
#include "tools/av_ptr.h"

namespace kiru::zentrix {

struct VideoTarget {
  int width = 0, height = 0;  // the whole frame, pads included
  AVRational rate{25, 1};
};

// Opens the video encoder named by the request (or the container's usual
// one). Throws Failure for an unknown codec or one the container can't hold.
// H.264 is held to what Baseline players take; `held`, when given, says what
// that changed (empty when nothing).
av::CodecPtr openVideoEncoder(const Request& r, const AVOutputFormat* fmt, const VideoTarget& t,
                              std::string* held = nullptr);

// Opens the audio encoder; channels and rate default to the source's and are
// fitted to what the encoder supports.
av::CodecPtr openAudioEncoder(const Request& r, const AVOutputFormat* fmt, const AVCodecParameters& source);

// The output's frame rate: the requested one, else the source's average
// (snapped to a common rate when close), so variable rate sources come out
// constant; rates above 30 are halved until they are not.
AVRational outputFrameRate(const Request& r, const AVStream* video);

}  // namespace kiru::zentrix
