// Output frame size and pads for a job's zoom mode: the part of the encoder
// command line that keeps the picture's shape inside the profile's frame.
#pragma once

#include <QString>
#include <cstdint>

namespace kiru::convert {

struct FrameFit {
  QString options;     // "  -padtop ..  -s W*H", possibly empty
  QString widthText;   // the frame's width and height texts as the size
  QString heightText;  // option left them, for the xvid aspect option
  // Both texts were whole numbers above zero written as bare digits;
  // otherwise no size, pad or aspect option is passed and the tool keeps the
  // source's own frame.
  bool usable = false;
};

// The frame size a job's VideoSize stands for: the text itself when it names
// a size (it holds "*" or "x": "320*240", "320x240"), otherwise the source's
// own size as "WxH".
QString FrameSizeText(const QString& videoSize, int32_t sourceWidth, int32_t sourceHeight);

// Size and pad options for the frame named by videoSize ("320*240",
// "320x240"; anything else means the source's own size). In the modes that
// keep a shape, the picture and its pads add up exactly to the frame (an odd
// side made even, one longer, as the encoder makes it), every number even.
// When videoSize names no size, *videoSizeOut receives its FrameSizeText;
// otherwise it is left alone.
FrameFit FitFrame(const QString& videoSize, int32_t sourceWidth, int32_t sourceHeight, int32_t zoomMode,
                  QString* videoSizeOut);

}  // namespace kiru::convert
