// Whole numbers read from and rounded for the texts of the command lines and
// the tools' output.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kiru {

// The integer nearest to num / den, a half going to the even neighbour.
// den must not be 0.
int64_t RoundHalfEven(int64_t num, int64_t den);

// A text of decimal digits read as a number (a width, a height, a count of
// seconds); blanks around it are allowed, anything else gives nothing.
std::optional<int64_t> ReadDecimal(const QString& text);

}  // namespace kiru
