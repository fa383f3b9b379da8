/*
 * Converts between a count of seconds and "hh:mm:ss" text. The parser reads fixed positions and
 * falls back to 0, and the formatter pads each field to two digits.
 */
#include "app/time_text.h"

namespace kiru {

namespace {

// Two decimal digits at position `at`, or -1.
int twoDigits(const QString& text, qsizetype at) {
  const QChar a = text[at], b = text[at + 1];
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
  return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

QString twoOrMoreDigits(std::int32_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

std::int32_t TimeTextToSeconds(const QString& text) {
  // Eight characters are needed so that twoDigits at position 6 can read index 7.
  if (text.size() < 8) return 0;
  const int hours = twoDigits(text, 0);
  const int minutes = twoDigits(text, 3);
  const int seconds = twoDigits(text, 6);
  if (hours < 0 || minutes < 0 || seconds < 0) return 0;
  return hours * 3600 + minutes * 60 + seconds;
}

QString SecondsToTimeText(std::int32_t seconds) {
  if (seconds < 0) seconds = 0;
  // For 3723 this gives hours 1, minutes 62 % 60 = 2 and seconds 3, so the text is "01:02:03".
  return twoOrMoreDigits(seconds / 3600) + u':' + twoOrMoreDigits((seconds / 60) % 60) + u':' +
         twoOrMoreDigits(seconds % 60);
}

}  // namespace kiru
