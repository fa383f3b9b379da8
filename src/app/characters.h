// Counting and cutting texts by the characters a user sees rather than by
// UTF-16 units.
#pragma once

#include <QString>

namespace kiru {

// Characters are counted as the user sees them: a pair of UTF-16 units
// outside the basic plane is one character, and a cut never splits it.
inline qsizetype CharacterCount(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    count += !(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate());
  return count;
}

// The first `characters` characters of text (all of it when shorter).
inline QString LeftCharacters(const QString& text, qsizetype characters) {
  qsizetype units = 0;
  for (qsizetype kept = 0; kept < characters && units < text.size(); ++kept)
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  return units >= text.size() ? text : text.left(units);
}

}  // namespace kiru
