/*
 * Builds output paths and resolves destination texts against a FileSystem. Output names are
 * joined, given the output extension and passed through the output-name rule with the list's
 * "(new)" mark and OutputPathCapacity, where Taken counts a file or a folder as in the way.
 * Destination texts put "~" forms under home and relative texts under userDir; EnsuredDestination
 * falls back to userDir when the folder neither exists nor can be made.
 */
#include "output/output_paths.h"

#include "app/characters.h"
#include "platform/file_system.h"

namespace kiru::output {
namespace {

bool Taken(platform::FileSystem& fs, const QString& path) { return fs.fileExists(path) || fs.folderExists(path); }

}  // namespace

QString DefaultDestination(const QString& home) { return JoinOutputPath(home, QStringLiteral("KIRU")); }

QString JoinOutputPath(const QString& folder, const QString& fileName) {
  if (folder.endsWith(u'/')) return folder + fileName;
  return folder + u'/' + fileName;
}

QString WithOutputExt(const QString& fileName, const QString& ext) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // Only the part after the last dot is replaced: "a.b.avi" with ".mp4" gives "a.b.mp4", and
  // "clip" gives "clip.mp4".
  return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

bool LeavesRoomForName(const QString& folder, const QString& ext) {
  // The name "x" stands for the shortest possible stem: folder "/a" with ".mp4" measures
  // "/a/x.mp4", 8 characters.
  return CharacterCount(JoinOutputPath(folder, u'x' + ext)) <= OutputPathCapacity;
}

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString FitOutputPath(const QString& path) { return FitPath(path, OutputPathCapacity); }

FreeName MakeUniqueOutputPath(platform::FileSystem& fs, const QString& path, const QString& ext) {
  const auto free =
      FirstFreeName(path, ext, ListNameMark, OutputPathCapacity, [&fs](const QString& p) { return Taken(fs, p); });
  // Only a folder within a few characters of the room runs out of marked
  // names; the encoder's own check at Start then renames or fails the row.
  return free.value_or(FreeName{FitOutputPath(path), 0});
}

FreeName SourceDerivedOutputPath(platform::FileSystem& fs, const QString& folder, const QString& sourceName,
                                 const QString& ext) {
  return MakeUniqueOutputPath(fs, JoinOutputPath(folder, WithOutputExt(sourceName, ext)), ext);
}

QString ResolveDestination(const QString& text, const QString& home, const QString& userDir) {
  // Both spellings give home itself, so no trailing "/" is added.
  if (text == u'~' || text == QStringLiteral("~/")) return home;
  if (text.startsWith(QStringLiteral("~/"))) return JoinOutputPath(home, text.mid(2));
  if (text.startsWith(u'/')) return text;
  return JoinOutputPath(userDir, text);
}

bool NamesExistingFolder(platform::FileSystem& fs, const QString& text, const QString& home, const QString& userDir) {
  if (text.isEmpty()) return false;
  return fs.folderExists(ResolveDestination(text, home, userDir));
}

QString EnsuredDestination(platform::FileSystem& fs, const QString& text, const QString& home, const QString& userDir) {
  if (NamesExistingFolder(fs, text, home, userDir)) return text;
  // Only a text under the default destination is created, and createFolder makes just one level,
  // so a missing parent or a failed create ends in userDir.
  if (text.startsWith(DefaultDestination(home))) {
    fs.setCurrentFolder(home);
    fs.createFolder(text);
    if (fs.folderExists(text)) return text;
  }
  return userDir;
}

}  // namespace kiru::output
