// The rules by which output paths are built, and the destination folder
// rules on Linux: a path's "drive" is the user's home folder, so the default
// destination is ~/KIRU and a text that does not begin with "/" is relative.
#pragma once

#include <QString>

#include "output/output_name.h"

namespace kiru::platform {
class FileSystem;
}

namespace kiru::output {

// Room of a job's OutputPath.
inline constexpr int OutputPathCapacity = 255;

// The destination field's text at start-up: home + "/KIRU".
QString DefaultDestination(const QString& home);

// folder + "/" + name, without doubling a "/" the folder already ends in.
QString JoinOutputPath(const QString& folder, const QString& fileName);

// A file name with its extension (from the last ".") replaced by ext; a name
// without "." gets ext appended.
QString WithOutputExt(const QString& fileName, const QString& ext);

// Whether an output in the folder can have a name of at least one character
// and ext within OutputPathCapacity; a folder that leaves no such room can
// take no output without its path being cut.
bool LeavesRoomForName(const QString& folder, const QString& ext);

// The name part of a path (after the last "/").
QString FileNamePart(const QString& path);

// The path shortened to OutputPathCapacity characters by cutting the end of
// the file name's stem, so the extension and folder stay whole. A path whose
// folder alone leaves no room is returned as it is.
QString FitOutputPath(const QString& path);

// path, fitted to OutputPathCapacity, or the list's marked name of the
// output-name rule (output_name.h) where a file or a folder is in the way
// (a folder can't take the output either).
FreeName MakeUniqueOutputPath(platform::FileSystem& fs, const QString& path, const QString& ext);

// The output path a source is given: its name with ext (see WithOutputExt)
// in folder, taken names avoided (see MakeUniqueOutputPath).
FreeName SourceDerivedOutputPath(platform::FileSystem& fs, const QString& folder, const QString& sourceName,
                                 const QString& ext);

// The absolute folder a destination text stands for: "~" and "~/..." are
// under home, other texts without a leading "/" under userDir.
QString ResolveDestination(const QString& text, const QString& home, const QString& userDir);

// Whether the text names an existing folder (relative texts under userDir).
bool NamesExistingFolder(platform::FileSystem& fs, const QString& text, const QString& home, const QString& userDir);

// The destination text that EnsureDestination leaves in the field: the text
// when it names a folder; for a text beginning with home + "/KIRU" the folder
// is created (one level) first; otherwise userDir. Makes home the current
// folder before creating, as the drive of the text would be made current.
QString EnsuredDestination(platform::FileSystem& fs, const QString& text, const QString& home, const QString& userDir);

}  // namespace kiru::output
