#include "convert/frame_fit.h"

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

// Fits a picture of shape a:b into the W x H frame; writes the pads and the
// new side into fit. evenTopPad: whether a top/bottom pad is made even too
// (only "Keep Original" does that; a left/right pad always is).
void FitShape(int64_t w, int64_t h, int64_t a, int64_t b, bool evenTopPad, FrameFit& fit) {
  if (w * b < h * a) {
    int64_t side = RoundHalfEven(w * b, a);
    if (side % 2 != 0) {
      side += 1;
    }
    int64_t pad = (h - side) / 2;
    if (evenTopPad && pad > 0 && pad % 2 != 0) {
      pad += 1;
    }
    fit.options += PadOptions(tools::EncoderOption::PadTop, tools::EncoderOption::PadBottom, pad);
    fit.heightText = QString::number(side);
  } else if (w * b > h * a) {
    int64_t side = RoundHalfEven(h * a, b);
    if (side % 2 != 0) {
      side += 1;
    }
    int64_t pad = (w - side) / 2;
    if (pad > 0 && pad % 2 != 0) {
      pad += 1;
    }
    fit.options += PadOptions(tools::EncoderOption::PadLeft, tools::EncoderOption::PadRight, pad);
    fit.widthText = QString::number(side);
  }
  fit.options += SizeOption(fit.widthText + u'*' + fit.heightText);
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
        FitShape(*w, *h, sourceWidth, sourceHeight, true, fit);
      }
      break;
    case jobs::Zoom16by9:
      FitShape(*w, *h, 16, 9, false, fit);
      break;
    case jobs::Zoom4by3:
      FitShape(*w, *h, 4, 3, false, fit);
      break;
    default:
      break;
  }
  return fit;
}

}  // namespace kiru::convert
