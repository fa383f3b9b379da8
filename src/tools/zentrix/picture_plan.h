// The picture steps of a conversion, worked out from the request and the
// source before any frame is decoded: deinterlace, turn upright, crop,
// scale, pad, all ending in square pixels at a constant rate.
#pragma once

#include "request.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include <string>
#include <vector>

namespace kiru::zentrix {

struct Source;

struct PicturePlan {
  bool deinterlace = false;
  int rotation = 0;  // clockwise
  // Crop rectangle in the turned frame's own pixels.
  int cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;
  bool cropped = false;
  int scaleWidth = 0, scaleHeight = 0;
  Margins pad;
  int frameWidth = 0, frameHeight = 0;  // scaled picture plus pads
  AVRational rate{25, 1};
};

// Throws Failure when the crop leaves no picture. Crop margins count in
// displayed pixels (the probe's size), as the user chose them.
PicturePlan planPicture(const Request& r, const Source& s, AVRational rate);

// The filter chain for the plan, ending in the encoder's pixel format.
// fromStart: the chain begins the output, so its first frame is placed at 0
// (false when the chain is rebuilt mid-stream for a new input format).
std::string videoFilterChain(const PicturePlan& p, AVPixelFormat outFormat, bool fromStart);

// The sound chain: cut to [0, length), change the level, fill gaps with
// silence so the sound stays in sync, and convert to the encoder's format.
// Its output begins at firstSample (counted in the input's rate): 0 for the
// chain that begins the output, the end of the last chain for one rebuilt
// mid-stream for a new input format.
// mixStep (from channelMixStep) comes first when the channels change.
std::string audioFilterChain(const std::optional<double>& length, int volumePercent, const std::string& mixStep,
                             const std::string& sampleFormat, int sampleRate, const std::string& channelLayout,
                             int64_t firstSample);

// How much of each source channel goes into each channel of a mono or
// stereo output: [output][source]. Every channel is heard (the low
// frequency effects channel aside, which small speakers cannot play), the
// centre and the surrounds 3 dB down beside the front pair, and the whole
// scaled so that no output channel can exceed full scale. A mono source
// plays at its own level on both sides. Empty when the library's own
// conversion serves: the same channels, or an output of more than two.
std::vector<std::vector<double>> channelMix(const AVChannelLayout& source, int outputChannels);

// The step that applies channelMix; empty when there is none.
std::string channelMixStep(const AVChannelLayout& source, int outputChannels);

}  // namespace kiru::zentrix
