#include "convert/encoder_command.h"

#include <QRegularExpression>

#include "app/time_text.h"
#include "app/tool_command.h"
#include "convert/frame_fit.h"
#include "platform/command_line.h"
#include "tools/tool_contract.h"

namespace kiru::convert {

namespace {

// Option values stand unquoted in the command; a quote in one (a hand-edited
// profile) would change how the quoted paths after it are split, so it is
// dropped.
QString Value(const QString& text) {
  QString value = text;
  return value.remove(u'"');
}

}  // namespace

QString LengthOption(const jobs::TStartRecord& job) {
  const QString length = job.ClipLength.left(8);
  static const QRegularExpression wholeSeconds(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d"));
  const bool untrimmed = job.StartTime == u"00:00:00" && length == job.SourceDuration.left(8) &&
                         wholeSeconds.match(job.SourceDuration).hasMatch();
  if (!untrimmed) return length;
  return SecondsToTimeText(TimeTextToSeconds(job.SourceDuration) + 1);
}

std::optional<QString> NumberBeforeUnit(const QString& field, const QString& unit) {
  const qsizetype at = field.indexOf(unit);  // 0-based: character p is at p-1
  if (at < 0) {
    return std::nullopt;
  }
  return field.left(std::max<qsizetype>(at - 1, 0));
}

EncoderCommand EncoderCommandFor(jobs::TStartRecord& job, const FileExistsFn& exists) {
  using enum tools::EncoderOption;
  const QString videoCodec = job.VideoCodec;
  QString c = EncoderHead(job.SourcePath, true);
  c += QStringLiteral("  %1  %2").arg(OptionWord(Start), Value(job.StartTime));
  c += QStringLiteral("  %1  %2").arg(OptionWord(Length), Value(LengthOption(job)));
  if (videoCodec == u"h264") {
    c += QStringLiteral(" %1 libx264  %2").arg(OptionWord(VideoCodec), OptionWord(Overwrite));
  } else {
    c += QStringLiteral("  %1  %2").arg(OptionWord(VideoCodec), Value(videoCodec));
  }
  if (const auto kbits = NumberBeforeUnit(job.VideoBitRate, QStringLiteral("kbps"))) {
    c += QStringLiteral("  %1 %2k").arg(OptionWord(VideoBitRate), Value(*kbits));
  }
  if (job.FrameRate.text() != u"Auto") {
    c += QStringLiteral("  %1  %2").arg(OptionWord(FrameRate), Value(job.FrameRate));
  }
  if (job.AudioCodec.text() == u"wma") {
    c += QStringLiteral(" %1  wmav2").arg(OptionWord(AudioCodec));
  } else {
    c += QStringLiteral("  %1  %2").arg(OptionWord(AudioCodec), Value(job.AudioCodec));
  }
  c += QStringLiteral("  %1  %2").arg(OptionWord(Channels), Value(job.Channels.text().left(1)));
  if (const auto hertz = NumberBeforeUnit(job.SampleRate, QStringLiteral("Hz")); hertz && !hertz->isEmpty()) {
    c += QStringLiteral("  %1  %2").arg(OptionWord(SampleRate), Value(*hertz));
  }
  if (const auto kbits = NumberBeforeUnit(job.AudioBitRate, QStringLiteral("kbps"))) {
    c += QStringLiteral(" %1 %2k  %3 6").arg(OptionWord(AudioBitRate), Value(*kbits), OptionWord(Quality));
  }
  if (videoCodec != u"wmv2") {
    c += QStringLiteral(" %1 3").arg(OptionWord(Threads));
  }

  QString videoSize = job.VideoSize;
  const FrameFit fit = FitFrame(videoSize, job.SourceWidth, job.SourceHeight, job.ZoomMode, &videoSize);
  job.VideoSize = videoSize;
  c += fit.options;
  if (videoCodec == u"xvid" && fit.usable) {
    c += QStringLiteral("  %1  %2:%3").arg(OptionWord(Aspect), fit.widthText, fit.heightText);
  }

  const std::pair<tools::EncoderOption, const jobs::ShortText<5>*> crops[] = {
      {CropTop, &job.CropTop}, {CropLeft, &job.CropLeft}, {CropRight, &job.CropRight}, {CropBottom, &job.CropBottom}};
  for (const auto& [option, value] : crops) {
    if (!value->isEmpty()) {
      c += QStringLiteral("  %1  %2").arg(OptionWord(option), Value(*value));
    }
  }
  c += QStringLiteral("   %1  %2").arg(OptionWord(Volume), QString::number(job.Volume));

  const auto output =
      FreeOutputPath(job.OutputPath, job.OutputExt, static_cast<qsizetype>(decltype(job.OutputPath)::capacity), exists);
  if (!output) {
    return {};
  }
  job.OutputPath = output->path;
  c += QStringLiteral("   ") + platform::QuoteArgument(job.OutputPath);
  return {c, output->renames};
}

}  // namespace kiru::convert
