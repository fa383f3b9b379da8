/*
 * Holds the pure text checks behind the trim dialog's time fields. They parse an "HH:MM:SS" text
 * into seconds, decide whether a start and end pair may stand against the source's duration, and
 * find a minutes or seconds tens digit above 5 to reset.
 */
#include "edits/trim_rules.h"

namespace kiru::edits {

namespace {

// Reads two ASCII digits at at and at + 1; TimeOfDaySeconds checks the length of eight before
// calling this.
std::optional<int> TwoDigits(const QString& text, int at) {
  const QChar tens = text[at];
  const QChar ones = text[at + 1];
  if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') return std::nullopt;
  return (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
}

}  // namespace

std::optional<std::int32_t> TimeOfDaySeconds(const QString& text) {
  if (text.size() != 8 || text[2] != u':' || text[5] != u':') return std::nullopt;
  const auto hours = TwoDigits(text, 0);
  const auto minutes = TwoDigits(text, 3);
  const auto seconds = TwoDigits(text, 6);
  if (!hours || !minutes || !seconds || *hours >= 24 || *minutes >= 60 || *seconds >= 60) return std::nullopt;
  // Worked example: "12:34:56" gives 12*3600 + 34*60 + 56 = 45296.
  return *hours * 3600 + *minutes * 60 + *seconds;
}

bool TrimTimesAccepted(TrimField changed, const QString& start, const QString& end, const QString& duration) {
  const auto s = TimeOfDaySeconds(start);
  const auto e = TimeOfDaySeconds(end);
  const auto d = TimeOfDaySeconds(duration);
  if (!s || !e || !d || *e < *s) return false;
  return changed == TrimField::Start ? *s <= *d : *e <= *d;
}

std::optional<int> TensDigitToRepair(const QString& text) {
  // Index 3 is the tens digit of the minutes and index 6 the tens digit of the seconds; the size
  // check lets a shortened text through without indexing past its end.
  for (const int at : {3, 6}) {
    if (at < text.size() && text[at] > u'5' && text[at] <= u'9') return at;
  }
  return std::nullopt;
}

}  // namespace kiru::edits
