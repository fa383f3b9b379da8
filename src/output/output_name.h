// The output-name rule: an existing file or folder is never overwritten. A
// taken name gets a mark in front of its extension, once more at each try,
// until the name is free: the job list marks "(new)" (clip(new).mp4,
// clip(new)(new).mp4), the encoder's command at Start "-1" (clip-1.mp4,
// clip-1-1.mp4). The rule does not wait between tries; the forms that must
// space them out do it (see PauseBetweenNameTries).
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kiru::output {

inline const QString ListNameMark = QStringLiteral("(new)");
inline const QString EncoderNameMark = QStringLiteral("-1");

struct FreeName {
  QString path;   // the free name (the first try when it was free)
  int tries = 0;  // how many marked names were tried after the first
};

// Whether a candidate path must give way to the next one.
using TakenFn = std::function<bool(const QString&)>;

// The first of path, path with one mark, with two marks, ... that `taken`
// lets pass. The folder part never changes. The extension is ext when the
// name ends in it (in any case), else the name's own from its last dot, else
// none. A name that would pass `capacity` characters (a character outside the
// basic plane counts once) keeps its folder, marks and extension and gives up
// the end of its stem instead, so the names stay distinct and the rule ends.
// Nothing when the folder, the marks and the extension alone pass the capacity.
std::optional<FreeName> FirstFreeName(const QString& path, const QString& ext, const QString& mark, qsizetype capacity,
                                      const TakenFn& taken);

// The path cut to `capacity` characters as the rule cuts a name (the end of
// the stem goes, the extension from the last dot and the folder stay); a path
// whose folder and extension leave no room for a character of the stem is
// returned as it is.
QString FitPath(const QString& path, qsizetype capacity);

}  // namespace kiru::output
