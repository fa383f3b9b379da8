#include "convert/frame_fit.h"

#include <algorithm>

#include "app/decimal_text.h"
#include "app/tool_command.h"
#include "jobs/start_record.h"

namespace kiru::convert {

namespace {

// "  -padtop 14  -padbottom 14": the same pad on both sides.
QString PadOptions(tools::EncoderOption first, tools::EncoderOption second, int64_t pad) {
  const QString rows = QString::number(pad);
  return QStringLiteral("  %1 %2  %3 %2").arg(OptionWord(first), rows, OptionWord(second));
}

QString SizeOption(const QString& size) {
  return QStringLiteral("  %1 ").arg(OptionWord(tools::EncoderOption::Size)) + size;
}

// The picture's side along the frame's side `frame` (even) for a picture
// whose exact side is num / den: the nearest side that leaves the same even
// pad on both of its ends, so picture and pads fill the frame exactly with
// even numbers only (a 4:2:0 picture needs them even). Such sides lie 4 apart;
// a tie is broken half to even, as all rounding here is. The picture keeps at
// least 2 pixels (4 when the frame's side is a multiple of 4).
int64_t PictureSide(int64_t num, int64_t den, int64_t frame) {
  const int64_t offset = frame % 4;
  const int64_t side = offset + 4 * RoundHalfEven(num - offset * den, 4 * den);
  return std::clamp<int64_t>(side, offset == 0 ? 4 : 2, frame);
}

// Fits a picture of shape a:b into the w x h frame (both even); writes the
// pads and the new side into fit.
void FitShape(int64_t w, int64_t h, int64_t a, int64_t b, FrameFit& fit) {
  if (w * b < h * a) {
    const int64_t side = PictureSide(w * b, a, h);
    fit.options += PadOptions(tools::EncoderOption::PadTop, tools::EncoderOption::PadBottom, (h - side) / 2);
    fit.heightText = QString::number(side);
  } else if (w * b > h * a) {
    const int64_t side = PictureSide(h * a, b, w);
    fit.options += PadOptions(tools::EncoderOption::PadLeft, tools::EncoderOption::PadRight, (w - side) / 2);
    fit.widthText = QString::number(side);
  }
  fit.options += SizeOption(fit.widthText + u'*' + fit.heightText);
}

// The shape-keeping modes: the frame's sides made even as the encoder makes
// them (an odd side one longer), then the picture fitted inside. A frame
// larger than the encoder makes is passed as typed, for the encoder to refuse
// with its own message.
void FitInto(int64_t w, int64_t h, int64_t a, int64_t b, FrameFit& fit) {
  const int64_t largest = tools::Row(tools::EncoderOption::Size).range.high;
  if (w > largest || h > largest) {
    fit.options = SizeOption(fit.widthText + u'*' + fit.heightText);
    return;
  }
  if (w % 2 != 0) {
    fit.widthText = QString::number(++w);
  }
  if (h % 2 != 0) {
    fit.heightText = QString::number(++h);
  }
  FitShape(w, h, a, b, fit);
}

}  // namespace

QString FrameSizeText(const QString& videoSize, int32_t sourceWidth, int32_t sourceHeight) {
  if (videoSize.contains(u'*') || videoSize.contains(u'x')) {
    return videoSize;
  }
  return QString::number(sourceWidth) + u'x' + QString::number(sourceHeight);
}

FrameFit FitFrame(const QString& videoSize, int32_t sourceWidth, int32_t sourceHeight, int32_t zoomMode,
                  QString* videoSizeOut) {
  FrameFit fit;
  const QString size = FrameSizeText(videoSize, sourceWidth, sourceHeight);
  if (videoSizeOut && size != videoSize) {
    *videoSizeOut = size;
  }
  qsizetype sep = size.indexOf(u'*');
  if (sep < 0) {
    sep = size.indexOf(u'x');
  }
  fit.widthText = size.left(sep);
  fit.heightText = size.mid(sep + 1);

  // The texts may reach the command line as they stand, where a blank would
  // split the size option into words: only bare digits make a size.
  const auto side = [](const QString& text) { return text == text.trimmed() ? ReadDecimal(text) : std::nullopt; };
  const auto w = side(fit.widthText);
  const auto h = side(fit.heightText);
  fit.usable = w && h && *w > 0 && *h > 0;
  if (!fit.usable) {
    return fit;
  }

  switch (zoomMode) {
    case jobs::ZoomFullScreen:
      if (videoSize.contains(u'*')) {
        fit.options = SizeOption(videoSize);
      }
      break;
    case jobs::ZoomKeepOriginal:
      if (sourceWidth > 0 && sourceHeight > 0) {
        FitInto(*w, *h, sourceWidth, sourceHeight, fit);
      }
      break;
    case jobs::Zoom16by9:
      FitInto(*w, *h, 16, 9, fit);
      break;
    case jobs::Zoom4by3:
      FitInto(*w, *h, 4, 3, fit);
      break;
    default:
      break;
  }
  return fit;
}

}  // namespace kiru::convert
