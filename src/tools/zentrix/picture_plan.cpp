#include "picture_plan.h"

#include "console.h"
#include "source.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstdio>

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
  if (p.rotation == 90)
    add("transpose=dir=clock");
  else if (p.rotation == 270)
    add("transpose=dir=cclock");
  else if (p.rotation == 180)
    add("hflip,vflip");
  if (p.cropped) add(formatText("crop=w=%d:h=%d:x=%d:y=%d:exact=1", p.cropWidth, p.cropHeight, p.cropX, p.cropY));
  add(formatText("scale=w=%d:h=%d:flags=bicubic", p.scaleWidth, p.scaleHeight));
  if (p.pad.any())
    add(formatText("pad=w=%d:h=%d:x=%d:y=%d:color=black", p.frameWidth, p.frameHeight, p.pad.left, p.pad.top));
  add("setsar=1");
  add(formatText("format=pix_fmts=%s", av_get_pix_fmt_name(outFormat)));
  return chain;
}

std::string audioFilterChain(const std::optional<double>& length, int volumePercent, const std::string& sampleFormat,
                             int sampleRate, const std::string& channelLayout, int64_t firstSample) {
  std::string chain = "atrim=start=0";
  if (length) chain += formatText(":end=%.6f", *length);
  if (volumePercent != 100) chain += formatText(",volume=volume=%.2f:precision=float", volumePercent / 100.0);
  chain += formatText(",aresample=async=1:first_pts=%lld", (long long)firstSample);
  chain += formatText(",aformat=sample_fmts=%s:sample_rates=%d:channel_layouts=%s", sampleFormat.c_str(), sampleRate,
                      channelLayout.c_str());
  return chain;
}

}  // namespace kiru::zentrix
