/*
 * Keeps a whole file system in memory: folders is a set of paths, files maps each path to a size,
 * and contents optionally holds a file's bytes. Most operations require the parent folder, taken
 * with platform::folderOf, to be listed. Refusal sets and the recorded lists (created, writeTries,
 * trash) let a test force failures and inspect what was attempted.
 */
#include "fakes/fake_file_system.h"

#include <QRegularExpression>

namespace kiru::fakes {

bool FakeFileSystem::createFolder(const QString& path) {
  // createFolder("/a/b") fails unless "/a" is already listed. It also fails on an empty path, on
  // an existing folder or file, and on any path in refuseCreate.
  if (path.isEmpty() || folders.contains(path) || files.count(path) || refuseCreate.contains(path) ||
      !folders.contains(platform::folderOf(path)))
    return false;
  folders.insert(path);
  created << path;
  return true;
}

bool FakeFileSystem::setCurrentFolder(const QString& path) {
  if (!folders.contains(path)) return false;
  current = path;
  return true;
}

QStringList FakeFileSystem::listFiles(const QString& folder, const QString& wildcard) {
  // The unanchored conversion is wrapped in anchoredPattern so the whole name must match, ignoring
  // case. For example, "*.MP4" matches "clip.mp4" but not "clip.mp4.part".
  const QRegularExpression pattern(
      QRegularExpression::wildcardToRegularExpression(wildcard, QRegularExpression::UnanchoredWildcardConversion),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()),
                                    QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  // files is a std::map, so names come out sorted by path.
  for (const auto& [path, size] : files) {
    // Only files directly in the folder count, not those in subfolders.
    if (platform::folderOf(path) != folder) continue;
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (anchored.match(name).hasMatch()) names << name;
  }
  return names;
}

std::int64_t FakeFileSystem::fileSize(const QString& path) {
  auto it = files.find(path);
  // -1 marks a path that is not listed as a file.
  return it == files.end() ? -1 : it->second;
}

bool FakeFileSystem::moveToTrash(const QString& path) {
  if (trashRefuses || !files.erase(path)) return false;
  trash.append(path);
  return true;
}

std::optional<QByteArray> FakeFileSystem::readFile(const QString& path) {
  if (!files.count(path) || unreadable.contains(path)) return std::nullopt;
  auto it = contents.find(path);
  // A listed file with no stored contents reads as empty bytes, not as a failure.
  return it == contents.end() ? QByteArray() : it->second;
}

bool FakeFileSystem::writeFile(const QString& path, const QByteArray& bytes, QString* problem) {
  // Every attempt is recorded before any check, so failed writes show up too.
  writeTries << path;
  // A writeProblems entry wins over the generic "permission denied" reason.
  if (const auto it = writeProblems.find(path); it != writeProblems.end()) {
    if (problem) *problem = it.value();
    return false;
  }
  if (folders.contains(path) || refuseWrite.contains(path) || !folders.contains(platform::folderOf(path))) {
    if (problem) *problem = QStringLiteral("permission denied");
    return false;
  }
  files[path] = bytes.size();
  contents[path] = bytes;
  return true;
}

// held is checked first, so a held file is never removed.
bool FakeFileSystem::removeUnheldFile(const QString& path) { return !held.contains(path) && removeFile(path); }

bool FakeFileSystem::removeFile(const QString& path) {
  contents.erase(path);
  // The answer depends only on whether the path was a listed file.
  return files.erase(path) > 0;
}

bool FakeFileSystem::renameFile(const QString& from, const QString& to) {
  if (!files.count(from) || files.count(to) || folders.contains(to) || !folders.contains(platform::folderOf(to)))
    return false;
  // The size and contents are copied before removeFile(from), which erases both.
  files[to] = files[from];
  if (auto it = contents.find(from); it != contents.end()) contents[to] = it->second;
  removeFile(from);
  return true;
}

void FakeFileSystem::addFolderTree(const QString& path) {
  // Walks upward, stopping at an empty path or an already listed folder; the check on "/" ends the
  // walk after the root is added.
  for (QString p = path; !p.isEmpty() && !folders.contains(p); p = platform::folderOf(p)) {
    folders.insert(p);
    if (p == u'/') break;
  }
}

void FakeFileSystem::addFile(const QString& path, std::int64_t size) {
  // The parent folders are listed so that later writeFile, renameFile and createFolder checks on
  // the parent pass.
  addFolderTree(platform::folderOf(path));
  files[path] = size;
}

void FakeFileSystem::addFileHolding(const QString& path, const QByteArray& bytes) {
  addFile(path, std::int64_t(bytes.size()));
  contents[path] = bytes;
}

}  // namespace kiru::fakes
