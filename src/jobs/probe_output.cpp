#include "jobs/probe_output.h"

#include <QRegularExpression>
#include <optional>

#include "app/tool_command.h"
#include "platform/command_line.h"
#include "tools/tool_contract.h"

namespace kiru::jobs {
namespace {

bool IsTimeText(const QString& s) {
  static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  return time.match(s).hasMatch();
}

// A whole number in a blank-padded field of the probe's frame size.
std::optional<int> PaddedNumber(const QString& field) {
  bool ok = false;
  const int n = field.trimmed().toInt(&ok);
  if (!ok || n < 0) return std::nullopt;
  return n;
}

// The hundredths after a time text (".92"): true when they are more than zero.
bool PositiveFraction(const QString& rest) {
  static const QRegularExpression positive(QStringLiteral("^\\.\\d*[1-9]"));
  return positive.match(rest).hasMatch();
}

}  // namespace

ProbeResult ParseProbeOutput(const QString& text) {
  ProbeResult r;
  if (text.isEmpty()) return r;

  const QString durationTag = Latin1Text(tools::DurationTag);
  bool underASecond = false;
  if (const qsizetype at = text.indexOf(durationTag); at >= 0) {
    const qsizetype timeAt = at + durationTag.size() + 1;
    r.duration = text.mid(timeAt, 8);
    underASecond = PositiveFraction(text.mid(timeAt + 8));
  }
  if (!IsTimeText(r.duration)) r.duration = NoDuration;

  // A source shorter than a second has a length all the same: its whole
  // seconds read 00:00:00, and its conversion asks for one second more than
  // those, which covers it whole.
  r.accepted = r.duration != NoDuration && (r.duration != Latin1Text(tools::EmptyDuration) || underASecond);
  for (const std::string_view word : tools::ProbeRejectWords)
    if (text.contains(Latin1Text(word))) r.accepted = false;
  if (!r.accepted) return r;

  const QString resolutionTag = Latin1Text(tools::ResolutionTag);
  if (const qsizetype at = text.indexOf(resolutionTag); at >= 0) {
    const qsizetype widthAt = at + resolutionTag.size() + 1;
    const auto w = PaddedNumber(text.mid(widthAt, 4));
    const auto h = PaddedNumber(text.mid(widthAt + 5, 4));
    if (w && h) {
      r.width = *w;
      r.height = *h;
    }
  }
  return r;
}

QString ProbeScratchFile(const QString& cacheDir) { return cacheDir + QStringLiteral("/inadd.wmv"); }

QString ProbeCommandLine(const QString& cacheDir, const QString& absoluteSource) {
  return EncoderHead(absoluteSource, true) +
         QStringLiteral(" %1 0.001  ").arg(OptionWord(tools::EncoderOption::Length)) +
         platform::QuoteArgument(ProbeScratchFile(cacheDir));
}

QString FileSizeText(qint64 bytes, const QLocale& locale) {
  const qint64 mebibytes = bytes > 0 ? qRound64(double(bytes) / 1048576.0) : 0;
  QString digits = mebibytes > 0 ? QString::number(mebibytes) : QString();
  const QString separator = locale.groupSeparator();
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
  return digits + QStringLiteral(" MB");
}

}  // namespace kiru::jobs
