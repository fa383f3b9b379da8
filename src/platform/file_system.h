// The file-system and user-account questions the forms ask.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace kiru::platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool folderExists(const QString& path) = 0;
  virtual bool fileExists(const QString& path) = 0;
  // Whether both paths name one existing file, however each spells its way
  // there (links, "..", doubled slashes).
  virtual bool sameFile(const QString& a, const QString& b) = 0;
  // Creates one folder level; its parent must exist. True when it was made.
  virtual bool createFolder(const QString& path) = 0;

  virtual QString currentFolder() = 0;
  virtual bool setCurrentFolder(const QString& path) = 0;

  // The user's home folder, without a trailing slash (empty when unknown).
  virtual QString homeFolder() = 0;
  // The login name of the user running the program; empty when unknown.
  virtual QString userName() = 0;
  // The user's cache folder: $XDG_CACHE_HOME when it is an absolute path,
  // else ~/.cache; without a trailing slash, empty when unknown.
  virtual QString cacheFolder() = 0;
  // The user's documents folder as the desktop names it (xdg-user-dirs:
  // ~/Dokumente on a German desktop), else ~/Documents; without a trailing
  // slash, empty when unknown. It need not exist.
  virtual QString documentsFolder() = 0;

  // Full path of the running executable, and its folder (AppDir).
  virtual QString executablePath() = 0;
  QString appDir();

  // Names (not paths) of the regular files in folder whose name matches the
  // wildcard (* and ?, letters compared without case), in the order the
  // folder lists them.
  virtual QStringList listFiles(const QString& folder, const QString& wildcard) = 0;

  // Size in bytes, -1 when there is no such file.
  virtual std::int64_t fileSize(const QString& path) = 0;

  // The whole content of a file; nothing when it is missing or can't be read.
  virtual std::optional<QByteArray> readFile(const QString& path) = 0;
  // Replaces the file's content with bytes as one step: the new content is
  // written whole and reaches the disk before it takes the name, so a failed
  // write (a full disk) leaves the old content exactly as it was. False when
  // it can't be written, with the reason for the user in problem ("the disk
  // is full") when one is given.
  virtual bool writeFile(const QString& path, const QByteArray& bytes, QString* problem = nullptr) = 0;
  // Deletes a regular file that no process holds, as a program's leftover:
  // one that a process has open or locked (a program still writing it) is
  // left alone. True when it was there and is gone.
  virtual bool removeUnheldFile(const QString& path) = 0;
  // Deletes a file (never a folder). True when it was there and is gone.
  virtual bool removeFile(const QString& path) = 0;
  // Gives a file another name on its volume, never over an existing file.
  // False, with nothing changed, when it can't.
  virtual bool renameFile(const QString& from, const QString& to) = 0;

  // Moves a file to the desktop's trash (freedesktop.org), where the user can
  // get it back: the home trash for a file on its volume (made when it is
  // missing), the volume's own trash in its top folder for any other. False,
  // with the file left in place, when no trash can take it.
  virtual bool moveToTrash(const QString& path) = 0;
};

// Joins a folder and a name with exactly one '/'.
QString joinPath(const QString& folder, const QString& name);

// The folder part of a path ("/a/b/c" -> "/a/b", "/c" -> "/").
QString folderOf(const QString& path);

}  // namespace kiru::platform
