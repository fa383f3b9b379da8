// Durations and positions are shown and stored as "hh:mm:ss".
#pragma once

#include <QString>
#include <cstdint>

namespace kiru {

// "01:02:03" -> 3723. Characters after the 8th are ignored ("00:01:02.50" ->
// 62). The empty text, and any text whose hour, minute or second field is not
// two decimal digits, give 0.
std::int32_t TimeTextToSeconds(const QString& text);

// 3723 -> "01:02:03". Hours go on past 23 ("24:00:00", "100:00:00");
// negative seconds give "00:00:00".
QString SecondsToTimeText(std::int32_t seconds);

}  // namespace kiru
