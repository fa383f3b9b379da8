#include "convert/encoder_command.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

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

bool HasWholeSeconds(const QString& timeText) {
  static const QRegularExpression wholeSeconds(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d"));
  return wholeSeconds.match(timeText).hasMatch();
}

// Start 00:00:00 and the length still the source's whole seconds.
bool Untrimmed(const jobs::TStartRecord& job) {
  return job.StartTime == u"00:00:00" && job.ClipLength.left(8) == job.SourceDuration.left(8) &&
         HasWholeSeconds(job.SourceDuration);
}

}  // namespace

QString LengthOption(const jobs::TStartRecord& job) {
  if (!Untrimmed(job)) return job.ClipLength.left(8);
  return SecondsToTimeText(TimeTextToSeconds(job.SourceDuration) + 1);
}

std::optional<int> EarlySourceEnd(const jobs::TStartRecord& job, double encodedSeconds) {
  if (!HasWholeSeconds(job.SourceDuration) || !HasWholeSeconds(job.StartTime)) return std::nullopt;
  const int start = TimeTextToSeconds(job.StartTime);
  const int stated = TimeTextToSeconds(job.SourceDuration);
  int wanted = stated;
  if (!Untrimmed(job) && HasWholeSeconds(job.ClipLength))
    wanted = std::min(stated, start + TimeTextToSeconds(job.ClipLength));
  // The whole seconds of the stated length fall short of the true one by
  // less than a second, and the last frame may end a little before it: a
  // second of slack keeps a complete source from ever reading as cut.
  const double reached = start + encodedSeconds;
  if (reached >= wanted - 1.0) return std::nullopt;
  return static_cast<int>(std::lround(reached));
}

std::optional<QString> NumberBeforeUnit(const QString& field, const QString& unit) {
  const qsizetype at = field.indexOf(unit);  // 0-based: character p is at p-1
  if (at < 0) {
    return std::nullopt;
  }
  return field.left(std::max<qsizetype>(at - 1, 0));
}

EncoderCommand EncoderCommandFor(jobs::TStartRecord& job, const output::TakenFn& exists) {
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
  // An option without its value would take the next option's name as its
  // value: an empty rate or channel count (a hand-edited profile) is left
  // out, and the source's rate and sound layout stay, as with "Auto".
  const QString frameRate = Value(job.FrameRate);
  if (frameRate != u"Auto" && !frameRate.trimmed().isEmpty()) {
    c += QStringLiteral("  %1  %2").arg(OptionWord(FrameRate), frameRate);
  }
  if (job.AudioCodec.text() == u"wma") {
    c += QStringLiteral(" %1  wmav2").arg(OptionWord(AudioCodec));
  } else {
    c += QStringLiteral("  %1  %2").arg(OptionWord(AudioCodec), Value(job.AudioCodec));
  }
  if (const QString channels = Value(job.Channels.text().left(1)); !channels.trimmed().isEmpty()) {
    c += QStringLiteral("  %1  %2").arg(OptionWord(Channels), channels);
  }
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

  const auto freeName = output::FirstFreeName(job.OutputPath, job.OutputExt, output::EncoderNameMark,
                                              static_cast<qsizetype>(decltype(job.OutputPath)::capacity), exists);
  if (!freeName) {
    return {};
  }
  job.OutputPath = freeName->path;
  c += QStringLiteral("   ") + platform::QuoteArgument(job.OutputPath);
  return {c, freeName->tries};
}

}  // namespace kiru::convert
