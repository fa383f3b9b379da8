#include "convert/convert_output.h"

#include <QRegularExpression>

#include "app/decimal_text.h"
#include "app/tool_command.h"
#include "tools/tool_contract.h"

namespace kiru::convert {

namespace {

// Longest unfinished line kept for the next read; far more than a progress
// line or a word needs, so a tool that never ends its lines costs nothing.
constexpr qsizetype CarryLimit = 256;

QString LineAt(const QString& text, qsizetype at) {
  const qsizetype start = std::max(text.lastIndexOf(u'\n', at), text.lastIndexOf(u'\r', at)) + 1;
  qsizetype end = text.size();
  for (QChar stop : {u'\n', u'\r'})
    if (const qsizetype found = text.indexOf(stop, at); found >= 0) end = std::min(end, found);
  return text.mid(start, end - start).trimmed();
}

}  // namespace

OutputReading ReadConvertOutput(const QString& text) {
  using namespace kiru::tools;
  OutputReading reading;
  const qsizetype timeAt = text.indexOf(Latin1Text(ProgressTimeTag));
  if (timeAt >= 0) {
    const qsizetype rateAt = text.indexOf(Latin1Text(ProgressRateTag));
    const qsizetype valueAt = timeAt + static_cast<qsizetype>(ProgressTimeTag.size());
    // Drops the point, the two decimals and the blank before "bitrate".
    const qsizetype count = rateAt - valueAt - 4;
    if (count > 0) {
      reading.seconds = ReadDecimal(text.mid(valueAt, count));
    }
    // Only a value that its blank shows to be complete.
    static const QRegularExpression value(QRegularExpression::escape(Latin1Text(ProgressTimeTag)) +
                                          QStringLiteral("(\\d+(?:\\.\\d+)?) "));
    for (auto it = value.globalMatch(text); it.hasNext();) reading.lastSeconds = it.next().captured(1).toDouble();
  }
  if (text.contains(Latin1Text(SuccessWord))) {
    reading.end = JobEnd::Success;
  }
  qsizetype failureAt = -1;
  for (std::string_view word : ConvertFailureWords) {
    const qsizetype at = text.indexOf(Latin1Text(word));
    if (at >= 0 && (failureAt < 0 || at < failureAt)) failureAt = at;
  }
  if (failureAt >= 0) {
    reading.end = JobEnd::Failure;
    reading.failureLine = LineAt(text, failureAt);
  }
  return reading;
}

QString PercentText(int64_t seconds, int32_t jobSeconds) {
  if (jobSeconds <= 0) {
    return QStringLiteral("0%");
  }
  return QString::number(RoundHalfEven(seconds * 100, jobSeconds)) + u'%';
}

OutputReading ConvertOutputScanner::Feed(const QString& chunk) {
  const QString text = carry_ + chunk;
  const qsizetype lineEnd = std::max(text.lastIndexOf(u'\n'), text.lastIndexOf(u'\r'));
  carry_ = text.mid(lineEnd + 1).right(CarryLimit);
  OutputReading reading = ReadConvertOutput(text);
  if (reading.lastSeconds) lastSeconds_ = reading.lastSeconds;
  return reading;
}

}  // namespace kiru::convert
