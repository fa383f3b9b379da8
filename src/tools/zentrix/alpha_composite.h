// Pictures with an alpha picture beside them (an animated AVIF keeps its
// transparency in a track of its own): laid over black, as players show
// them. Without that, the colour track alone can be a flat field that the
// alpha cuts into a drawing.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace kiru::zentrix {

// Whether compositeOverBlack() takes pictures of this format: planar YUV
// or RGB, one component a plane, 8 to 16 bits in native order.
bool canComposite(int pictureFormat);
// Whether an alpha picture of this format can serve: grey, 8 to 16 bits.
bool isAlphaFormat(int alphaFormat);

// Lays the picture over black, in place: each sample keeps the share of its
// distance from black that the alpha sample at its place gives (a full-range
// value, 0 transparent). An alpha picture of another size is stretched to
// the picture's. The picture must be writable and its format one that
// canComposite() takes.
void compositeOverBlack(AVFrame* picture, const AVFrame* alpha);

}  // namespace kiru::zentrix
