// Pictures laid over black by an alpha picture: opaque samples stay,
// transparent ones become black in every format's own terms, and what lies
// between keeps its share of the distance from black.
#include "tools/zentrix/alpha_composite.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <string>

#include "tools/av_ptr.h"

using kiru::zentrix::canComposite;
using kiru::zentrix::compositeOverBlack;
using kiru::zentrix::isAlphaFormat;

namespace {

// Allocates with alignment 0, so the library chooses the row padding and linesize may be wider
// than the picture; sample and fill therefore step from row to row by linesize. A failed
// allocation is only recorded and does not stop the test.
kiru::av::FramePtr picture(AVPixelFormat format, int width, int height) {
  kiru::av::FramePtr f = kiru::av::makeFrame();
  f->format = format;
  f->width = width;
  f->height = height;
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  return f;
}

// Reads one sample as 16 bits when the format's first component is deeper than 8 bits, and as one
// byte otherwise; x counts samples, not bytes, and the first component's depth stands for every
// plane.
unsigned sample(const AVFrame* f, int plane, int x, int y) {
  const uint8_t* row = f->data[plane] + ptrdiff_t(y) * f->linesize[plane];
  return av_pix_fmt_desc_get(AVPixelFormat(f->format))->comp[0].depth > 8 ? reinterpret_cast<const uint16_t*>(row)[x]
                                                                          : row[x];
}

// Writes value into the top-left width by height samples of one plane; callers pass the plane's
// own size, which is smaller than the picture for subsampled chroma.
void fill(AVFrame* f, int plane, int width, int height, unsigned value) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* row = f->data[plane] + ptrdiff_t(y) * f->linesize[plane];
      if (av_pix_fmt_desc_get(AVPixelFormat(f->format))->comp[0].depth > 8)
        reinterpret_cast<uint16_t*>(row)[x] = uint16_t(value);
      else
        row[x] = uint8_t(value);
    }
}

}  // namespace

// The cases show which formats are accepted. Planar YUV and GBR pictures pass, including
// little-endian 10 and 12 bit, but big-endian, semi-planar and packed ones do not. Only
// single-component grey serves as alpha, not grey carrying its own alpha, nor one-bit black and
// white.
TEST(AlphaComposite, TakesPlanarPicturesAndGreyAlphaOnly) {
  struct Case {
    AVPixelFormat format;
    bool picture, alpha;
  } cases[] = {
      {AV_PIX_FMT_YUV420P, true, false},     {AV_PIX_FMT_YUV444P10LE, true, false},
      {AV_PIX_FMT_YUV422P12LE, true, false}, {AV_PIX_FMT_GBRP, true, false},
      {AV_PIX_FMT_YUVJ420P, true, false},    {AV_PIX_FMT_NV12, false, false},
      {AV_PIX_FMT_RGB24, false, false},      {AV_PIX_FMT_YUV420P10BE, false, false},
      {AV_PIX_FMT_GRAY8, false, true},       {AV_PIX_FMT_GRAY10LE, false, true},
      {AV_PIX_FMT_GRAY12LE, false, true},    {AV_PIX_FMT_YA8, false, false},
      {AV_PIX_FMT_MONOBLACK, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(av_get_pix_fmt_name(c.format));
    EXPECT_EQ(canComposite(c.format), c.picture);
    EXPECT_EQ(isAlphaFormat(c.format), c.alpha);
  }
}

TEST(AlphaComposite, TransparentBecomesBlackAndHalfTransparentHalfway) {
  struct Case {
    std::string name;
    AVPixelFormat format, alphaFormat;
    AVColorRange range;
    // Black is given per plane: luma 16 (64 at 10 bits) in limited range and 0 in full range,
    // chroma at its midpoint, and all zero for RGB.
    unsigned colour[3], black[3];
    // The largest value the alpha format's depth can hold: 255, 1023 or 4095.
    unsigned opaque;
  } cases[] = {
      {"limited 4:2:0", AV_PIX_FMT_YUV420P, AV_PIX_FMT_GRAY8, AVCOL_RANGE_MPEG, {235, 200, 60}, {16, 128, 128}, 255},
      {"full range", AV_PIX_FMT_YUV420P, AV_PIX_FMT_GRAY8, AVCOL_RANGE_JPEG, {255, 200, 60}, {0, 128, 128}, 255},
      {"10-bit 4:4:4, 10-bit alpha",
       AV_PIX_FMT_YUV444P10LE,
       AV_PIX_FMT_GRAY10LE,
       AVCOL_RANGE_MPEG,
       {940, 800, 240},
       {64, 512, 512},
       1023},
      {"RGB, 12-bit alpha", AV_PIX_FMT_GBRP, AV_PIX_FMT_GRAY12LE, AVCOL_RANGE_JPEG, {255, 100, 30}, {0, 0, 0}, 4095},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 8x4 pixels; the alpha picture is half as wide and tall, stretched:
    // its left column opaque, then half, then two transparent columns.
    kiru::av::FramePtr p = picture(c.format, 8, 4);
    p->color_range = c.range;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c.format);
    const bool rgb = d->flags & AV_PIX_FMT_FLAG_RGB;
    // Chroma planes take the subsampled size, 4 by 2 for 4:2:0 and the full 8 by 4 for 4:4:4; RGB
    // planes are all full size.
    for (int plane = 0; plane < 3; ++plane)
      fill(p.get(), plane, plane && !rgb ? 8 >> d->log2_chroma_w : 8, plane && !rgb ? 4 >> d->log2_chroma_h : 4,
           c.colour[plane]);
    kiru::av::FramePtr a = picture(c.alphaFormat, 4, 2);
    for (int y = 0; y < 2; ++y) {
      fill(a.get(), 0, 1, 2, c.opaque);
      uint8_t* row = a->data[0] + ptrdiff_t(y) * a->linesize[0];
      for (int x = 1; x < 4; ++x) {
        // Column 1 gets half opacity: (255+1)/2 = 128, (1023+1)/2 = 512, (4095+1)/2 = 2048;
        // columns 2 and 3 get 0.
        const unsigned v = x == 1 ? (c.opaque + 1) / 2 : 0;
        // Alpha deeper than 8 bits is stored as 16-bit samples.
        if (c.opaque > 255)
          reinterpret_cast<uint16_t*>(row)[x] = uint16_t(v);
        else
          row[x] = uint8_t(v);
      }
    }
    compositeOverBlack(p.get(), a.get());
    for (int plane = 0; plane < 3; ++plane) {
      SCOPED_TRACE("plane " + std::to_string(plane));
      // Turns a picture column into a plane column. For 4:2:0 chroma the step is 2, so picture
      // columns 6 and 2 read chroma columns 3 and 1, which lie under alpha columns 3 (transparent)
      // and 1 (half).
      const int step = plane && !rgb ? 1 << d->log2_chroma_w : 1;
      // Opaque (picture columns 0-1), half (2-3), transparent (4-7).
      EXPECT_EQ(sample(p.get(), plane, 0, 0), c.colour[plane]);
      EXPECT_EQ(sample(p.get(), plane, 6 / step, 1), c.black[plane]);
      // Black plus (colour minus black) times the alpha share, which is 128/255 at 8 bits. For
      // limited-range luma this gives 16 + 219 × 128/255 ≈ 125.93, and the 0.5 tolerance lets the
      // result round either way.
      const double half = c.black[plane] + (double(c.colour[plane]) - c.black[plane]) * ((c.opaque + 1) / 2) / c.opaque;
      EXPECT_NEAR(sample(p.get(), plane, 2 / step, 0), half, 0.5);
    }
  }
}
