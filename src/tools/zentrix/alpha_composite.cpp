/*
 * Darkens a picture by a separate alpha picture, as if it were laid over black: each sample moves
 * toward its plane's black value in proportion to alpha over its full value. canComposite and
 * isAlphaFormat accept only byte-aligned, non-big-endian samples of 8 to 16 bits with each
 * component alone on its own plane: three components for the picture and one non-RGB component for
 * the alpha. The alpha picture may differ in size; its sample is found by scaling the coordinates
 * and truncating.
 */
#include "alpha_composite.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdint>

namespace kiru::zentrix {

namespace {

// One sample of a plane row, 8 or 16 bits wide.
struct Row {
  uint8_t* data;
  bool wide;
  // Wide rows are read and written as native 16-bit words; big-endian formats are rejected by
  // oneComponentAPlane.
  unsigned at(int x) const { return wide ? reinterpret_cast<const uint16_t*>(data)[x] : data[x]; }
  void set(int x, unsigned v) {
    if (wide)
      reinterpret_cast<uint16_t*>(data)[x] = uint16_t(v);
    else
      data[x] = uint8_t(v);
  }
};

bool oneComponentAPlane(const AVPixFmtDescriptor* d, int components) {
  if (!d ||
      (d->flags & (AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)))
    return false;
  if (d->nb_components != components) return false;
  for (int c = 0; c < components; ++c) {
    const AVComponentDescriptor& comp = d->comp[c];
    // Zero shift and offset, with a step of exactly one sample's byte width, mean the plane holds
    // nothing but this component, tightly packed.
    if (comp.shift != 0 || comp.offset != 0 || comp.depth < 8 || comp.depth > 16 ||
        comp.step != (comp.depth > 8 ? 2 : 1))
      return false;
    for (int other = 0; other < c; ++other)
      if (d->comp[other].plane == comp.plane) return false;
  }
  return true;
}

}  // namespace

bool canComposite(int pictureFormat) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(pictureFormat));
  return oneComponentAPlane(d, 3) && (d->flags & AV_PIX_FMT_FLAG_PLANAR);
}

bool isAlphaFormat(int alphaFormat) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(alphaFormat));
  return oneComponentAPlane(d, 1) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
}

void compositeOverBlack(AVFrame* picture, const AVFrame* alpha) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
  const AVPixFmtDescriptor* a = av_pix_fmt_desc_get(AVPixelFormat(alpha->format));
  // For example, 8-bit alpha gives 255 and 10-bit alpha gives 1023.
  const unsigned opaque = (1u << a->comp[0].depth) - 1;
  const bool rgb = d->flags & AV_PIX_FMT_FLAG_RGB;
  const bool fullRange = picture->color_range == AVCOL_RANGE_JPEG || picture->format == AV_PIX_FMT_YUVJ420P ||
                         picture->format == AV_PIX_FMT_YUVJ422P || picture->format == AV_PIX_FMT_YUVJ444P;
  for (int c = 0; c < 3; ++c) {
    const AVComponentDescriptor& comp = d->comp[c];
    const int depth = comp.depth;
    // Black: zero in RGB, and in YUV the foot of the luma range and the
    // middle of the colour differences.
    const unsigned black = rgb ? 0u : c > 0 ? 1u << (depth - 1) : fullRange ? 0u : 16u << (depth - 8);
    const int shiftX = c > 0 && !rgb ? d->log2_chroma_w : 0, shiftY = c > 0 && !rgb ? d->log2_chroma_h : 0;
    const int width = AV_CEIL_RSHIFT(picture->width, shiftX), height = AV_CEIL_RSHIFT(picture->height, shiftY);
    for (int y = 0; y < height; ++y) {
      Row row{picture->data[comp.plane] + ptrdiff_t(y) * picture->linesize[comp.plane], depth > 8};
      // For a 1080-row picture, a 540-row alpha and chroma row 100 with shiftY 1, this gives 200 *
      // 540 / 1080 = 100.
      const int alphaY = int(int64_t(y << shiftY) * alpha->height / picture->height);
      const Row alphaRow{alpha->data[0] + ptrdiff_t(alphaY) * alpha->linesize[0], a->comp[0].depth > 8};
      for (int x = 0; x < width; ++x) {
        // An alpha value above full opacity is clamped so the sample never moves past black.
        const unsigned share = std::min(opaque, alphaRow.at(int(int64_t(x << shiftX) * alpha->width / picture->width)));
        const int64_t distance = int64_t(row.at(x)) - int64_t(black);
        // Half of opaque is added away from zero, so the truncating division rounds to nearest.
        // For 8-bit limited luma 235 with share 128: (219 * 128 + 127) / 255 = 110, and the result
        // is 126.
        row.set(
            x, unsigned(int64_t(black) +
                        (distance * int64_t(share) + int64_t(opaque) / 2 * (distance < 0 ? -1 : 1)) / int64_t(opaque)));
      }
    }
  }
}

}  // namespace kiru::zentrix
