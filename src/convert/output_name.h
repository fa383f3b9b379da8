// The output-name rule: an existing file is never overwritten; "-1" goes in
// front of the extension until the name is free (clip.mp4, clip-1.mp4,
// clip-1-1.mp4, ...).
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kiru::convert {

// Every name the rule tries after outputPath, in order, until one is free.
// The folder part never changes. A name that would pass `capacity`
// characters (a character outside the basic plane counts once) keeps its folder and extension and gives up the end of
// its file name instead, so the names stay distinct and the rule ends. When the file name does not end in outputExt,
// "-1" goes in front of the name's own extension (its last dot), or at its end when it has none.
struct OutputNameResult {
  QString path;     // the free name (the input itself when it was free)
  int renames = 0;  // how many names were tried after the first
};

using FileExistsFn = std::function<bool(const QString&)>;

// Nothing when no free name fits inside the folder within the capacity.
std::optional<OutputNameResult> FreeOutputPath(const QString& outputPath, const QString& outputExt, qsizetype capacity,
                                               const FileExistsFn& exists);

}  // namespace kiru::convert
