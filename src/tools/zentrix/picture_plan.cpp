/*
 * Turns a request and a probed source into picture geometry and libavfilter filter text.
 * planPicture works out the crop, scale and pad sizes on the frame after rotation, and
 * videoFilterChain writes that plan as a comma-joined chain in a fixed order. channelMix builds
 * per-channel gains for a fold-down to mono or stereo, channelMixStep writes them as a pan step,
 * and audioFilterChain joins the trim, mix, volume, resample and format steps into one chain. No
 * state is kept between calls.
 */
#include "picture_plan.h"

#include "console.h"
#include "source.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kiru::zentrix {

PicturePlan planPicture(const Request& r, const Source& s, AVRational rate) {
  PicturePlan p;
  p.deinterlace = s.interlaced;
  p.rotation = s.rotation;
  p.rate = rate;
  const double sar = av_q2d(s.turnedSar);
  // Left and right margins are in displayed pixels; the frame's own pixels
  // may be wider or narrower.
  const int left = int(std::lround(r.crop.left / sar)), right = int(std::lround(r.crop.right / sar));
  p.cropX = left;
  p.cropY = r.crop.top;
  p.cropWidth = s.turnedWidth - left - right;
  p.cropHeight = s.turnedHeight - r.crop.top - r.crop.bottom;
  p.cropped = r.crop.any();
  if (p.cropWidth < 1 || p.cropHeight < 1) throw Failure{"Incorrect crop: the margins leave no picture"};
  // A requested size wins; otherwise the width is stretched by the sar, so 720×576 at 16/15 is
  // passed to evenSide as 768×576.
  if (r.size) {
    p.scaleWidth = evenSide(r.size->width);
    p.scaleHeight = evenSide(r.size->height);
  } else {
    p.scaleWidth = evenSide(p.cropWidth * sar);
    p.scaleHeight = evenSide(p.cropHeight);
  }
  p.pad = r.pad;
  p.frameWidth = p.scaleWidth + p.pad.left + p.pad.right;
  p.frameHeight = p.scaleHeight + p.pad.top + p.pad.bottom;
  // 4:2:0 pictures need even sides; an odd total gets one more line of bar.
  if (p.frameWidth % 2) ++p.pad.right, ++p.frameWidth;
  if (p.frameHeight % 2) ++p.pad.bottom, ++p.frameHeight;
  return p;
}

std::string videoFilterChain(const PicturePlan& p, AVPixelFormat outFormat, bool fromStart) {
  std::string chain;
  auto add = [&](const std::string& step) { chain += (chain.empty() ? "" : ",") + step; };
  // Fields are lines of the stored frame, so they are woven before turning.
  if (p.deinterlace) add("yadif=mode=send_frame:parity=auto:deint=all");
  // Constant rate early: frames dropped here cost nothing further down.
  add(formatText("fps=fps=%d/%d", p.rate.num, p.rate.den) + (fromStart ? ":start_time=0" : ""));
  // Rotation comes before the crop because the crop figures are measured on the turned frame.
  if (p.rotation == 90)
    add("transpose=dir=clock");
  else if (p.rotation == 270)
    add("transpose=dir=cclock");
  else if (p.rotation == 180)
    add("hflip,vflip");
  // exact=1 keeps odd offsets and sizes as given rather than rounding them to the chroma grid.
  if (p.cropped) add(formatText("crop=w=%d:h=%d:x=%d:y=%d:exact=1", p.cropWidth, p.cropHeight, p.cropX, p.cropY));
  add(formatText("scale=w=%d:h=%d:flags=bicubic", p.scaleWidth, p.scaleHeight));
  if (p.pad.any())
    add(formatText("pad=w=%d:h=%d:x=%d:y=%d:color=black", p.frameWidth, p.frameHeight, p.pad.left, p.pad.top));
  // The picture is marked as having square pixels; without a requested size, the scale step has
  // already stretched it to square pixels.
  add("setsar=1");
  // The last step converts to the pixel format the encoder takes.
  add(formatText("format=pix_fmts=%s", av_get_pix_fmt_name(outFormat)));
  return chain;
}

std::vector<std::vector<double>> channelMix(const AVChannelLayout& source, int outputChannels) {
  const int n = source.nb_channels;
  // An empty result means no mix step: an unknown layout, more than two outputs, or a matching
  // channel count.
  if (n <= 0 || outputChannels < 1 || outputChannels > 2 || n == outputChannels) return {};
  constexpr double Down3dB = M_SQRT1_2;
  // Each source channel's share of the left and the right side.
  std::vector<std::pair<double, double>> sides(size_t(n), {0.0, 0.0});
  bool hasSides = false;
  for (int i = 0; i < n; ++i) {
    auto& [left, right] = sides[size_t(i)];
    switch (av_channel_layout_channel_from_index(&source, unsigned(i))) {
      case AV_CHAN_FRONT_LEFT:
      case AV_CHAN_FRONT_LEFT_OF_CENTER:
      case AV_CHAN_WIDE_LEFT:
      case AV_CHAN_TOP_FRONT_LEFT:
        left = 1, hasSides = true;
        break;
      case AV_CHAN_FRONT_RIGHT:
      case AV_CHAN_FRONT_RIGHT_OF_CENTER:
      case AV_CHAN_WIDE_RIGHT:
      case AV_CHAN_TOP_FRONT_RIGHT:
        right = 1, hasSides = true;
        break;
      case AV_CHAN_SIDE_LEFT:
      case AV_CHAN_BACK_LEFT:
      case AV_CHAN_SURROUND_DIRECT_LEFT:
      case AV_CHAN_TOP_SIDE_LEFT:
      case AV_CHAN_TOP_BACK_LEFT:
        left = Down3dB, hasSides = true;
        break;
      case AV_CHAN_SIDE_RIGHT:
      case AV_CHAN_BACK_RIGHT:
      case AV_CHAN_SURROUND_DIRECT_RIGHT:
      case AV_CHAN_TOP_SIDE_RIGHT:
      case AV_CHAN_TOP_BACK_RIGHT:
        right = Down3dB, hasSides = true;
        break;
      // Low-frequency channels get no share in the fold-down.
      case AV_CHAN_LOW_FREQUENCY:
      case AV_CHAN_LOW_FREQUENCY_2:
        break;
      case AV_CHAN_BACK_CENTER:
      case AV_CHAN_TOP_BACK_CENTER:
      case AV_CHAN_TOP_CENTER:
        left = right = 0.5;
        break;
      default:  // the centre, and channels without a place
        left = right = Down3dB;
    }
  }
  // Nothing but centres (a mono source, say): they are the whole sound.
  if (!hasSides)
    for (auto& [left, right] : sides)
      if (left > 0) left = right = 1;
  // Rows are output channels and columns are source channels.
  std::vector<std::vector<double>> mix(size_t(outputChannels), std::vector<double>(size_t(n), 0.0));
  for (int i = 0; i < n; ++i) {
    const auto [left, right] = sides[size_t(i)];
    if (outputChannels == 1) {
      // Mono averages the two sides, so a front left channel counts 0.5.
      mix[0][size_t(i)] = (left + right) / 2;
    } else {
      mix[0][size_t(i)] = left;
      mix[1][size_t(i)] = right;
    }
  }
  // The largest sum any output channel can reach: every source channel at
  // full scale and in phase.
  double loudest = 0;
  for (const auto& row : mix) {
    double sum = 0;
    for (double g : row) sum += g;
    loudest = std::max(loudest, sum);
  }
  // For 5.1, the left row is 1 + 0.707 + 0.707 = 2.414, so front left becomes about 0.414 and no
  // in-phase sum can clip.
  if (loudest > 1)
    for (auto& row : mix)
      for (double& g : row) g /= loudest;
  return mix;
}

std::string channelMixStep(const AVChannelLayout& source, int outputChannels) {
  const std::vector<std::vector<double>> mix = channelMix(source, outputChannels);
  if (mix.empty()) return {};
  std::string step = outputChannels == 1 ? "pan=mono" : "pan=stereo";
  for (size_t out = 0; out < mix.size(); ++out) {
    std::string terms;
    for (size_t in = 0; in < mix[out].size(); ++in)
      if (mix[out][in] > 0) terms += formatText("%s%.6f*c%zu", terms.empty() ? "" : "+", mix[out][in], in);
    // A mono source to stereo gives "pan=stereo|c0=1.000000*c0|c1=1.000000*c0".
    step += formatText("|c%zu=", out) + (terms.empty() ? "0*c0" : terms);
  }
  return step;
}

std::string audioFilterChain(const std::optional<double>& length, int volumePercent, const std::string& mixStep,
                             const std::string& sampleFormat, int sampleRate, const std::string& channelLayout,
                             int64_t firstSample) {
  // start=0 drops sound before time zero, and end cuts it at the requested length in seconds.
  std::string chain = "atrim=start=0";
  if (length) chain += formatText(":end=%.6f", *length);
  if (!mixStep.empty()) chain += "," + mixStep;
  // For example, 150 percent becomes volume=1.50, computed in float.
  if (volumePercent != 100) chain += formatText(",volume=volume=%.2f:precision=float", volumePercent / 100.0);
  // async=1 fills and trims gaps so the samples follow their timestamps, and first_pts puts the
  // first sample at firstSample.
  chain += formatText(",aresample=async=1:first_pts=%lld", (long long)firstSample);
  // Fixing the sample format, rate and layout last makes aresample convert to what the encoder
  // takes.
  chain += formatText(",aformat=sample_fmts=%s:sample_rates=%d:channel_layouts=%s", sampleFormat.c_str(), sampleRate,
                      channelLayout.c_str());
  return chain;
}

}  // namespace kiru::zentrix
