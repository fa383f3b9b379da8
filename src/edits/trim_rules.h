// The trim dialog's rules for its two time fields, apart from the controls.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kiru::edits {

// A time of day written "HH:MM:SS": eight characters, two digits each, hours
// below 24, minutes and seconds below 60. Anything else (a field shortened by
// Delete or by pasting, hours of 24 and more) is no time at all.
std::optional<std::int32_t> TimeOfDaySeconds(const QString& text);

enum class TrimField { Start, End };

// Whether a field's new text may stand: both fields and the source's length
// are times of day, the end is not before the start, and the field that
// changed is not beyond the source's length.
bool TrimTimesAccepted(TrimField changed, const QString& start, const QString& end, const QString& duration);

// The character (0-based) of a time field that the tens-digit repair turns
// into "0": the tens of minutes, then the tens of seconds, when above "5".
std::optional<int> TensDigitToRepair(const QString& text);

}  // namespace kiru::edits
