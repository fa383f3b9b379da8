#include "convert/encoder_command.h"

#include <QRegularExpression>

#include "app/time_text.h"
#include "convert/frame_fit.h"
#include "platform/command_line.h"
#include "tools/tool_contract.h"

namespace kiru::convert {

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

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
  const QString videoCodec = job.VideoCodec;
  QString c = Latin1(tools::EncoderName) + u' ' + Latin1(tools::GuardToken) + QStringLiteral(" -y -i ") +
              platform::QuoteArgument(job.SourcePath);
  c += QStringLiteral("  -ss  ") + Value(job.StartTime);
  c += QStringLiteral("  -t  ") + Value(LengthOption(job));
  if (videoCodec == u"h264") {
    c += QStringLiteral(" -vcodec libx264  -y");
  } else {
    c += QStringLiteral("  -vcodec  ") + Value(videoCodec);
  }
  if (const auto kbits = NumberBeforeUnit(job.VideoBitRate, QStringLiteral("kbps"))) {
    c += QStringLiteral("  -b ") + Value(*kbits) + u'k';
  }
  if (job.FrameRate.text() != u"Auto") {
    c += QStringLiteral("  -r  ") + Value(job.FrameRate);
  }
  if (job.AudioCodec.text() == u"wma") {
    c += QStringLiteral(" -acodec  wmav2");
  } else {
    c += QStringLiteral("  -acodec  ") + Value(job.AudioCodec);
  }
  c += QStringLiteral("  -ac  ") + Value(job.Channels.text().left(1));
  if (const auto hertz = NumberBeforeUnit(job.SampleRate, QStringLiteral("Hz")); hertz && !hertz->isEmpty()) {
    c += QStringLiteral("  -ar  ") + Value(*hertz);
  }
  if (const auto kbits = NumberBeforeUnit(job.AudioBitRate, QStringLiteral("kbps"))) {
    c += QStringLiteral(" -ab ") + Value(*kbits) + QStringLiteral("k  -qscale 6");
  }
  if (videoCodec != u"wmv2") {
    c += QStringLiteral(" -threads 3");
  }

  QString videoSize = job.VideoSize;
  const FrameFit fit = FitFrame(videoSize, job.SourceWidth, job.SourceHeight, job.ZoomMode, &videoSize);
  job.VideoSize = videoSize;
  c += fit.options;
  if (videoCodec == u"xvid" && fit.usable) {
    c += QStringLiteral("  -aspect  ") + fit.widthText + u':' + fit.heightText;
  }

  const std::pair<const char*, const jobs::ShortText<5>*> crops[] = {{"  -croptop  ", &job.CropTop},
                                                                     {"  -cropleft  ", &job.CropLeft},
                                                                     {"  -cropright  ", &job.CropRight},
                                                                     {"  -cropbottom  ", &job.CropBottom}};
  for (const auto& [option, value] : crops) {
    if (!value->isEmpty()) {
      c += QLatin1String(option) + Value(*value);
    }
  }
  c += QStringLiteral("   -vol  ") + QString::number(job.Volume);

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
