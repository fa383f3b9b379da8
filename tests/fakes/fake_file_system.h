// In-memory stand-in for the file system: folders and files are whatever
// the test lists; creations are recorded; chosen paths refuse creation.
#pragma once

#include <QHash>
#include <QSet>
#include <map>

#include "platform/file_system.h"

namespace kiru::fakes {

class FakeFileSystem : public platform::FileSystem {
 public:
  bool folderExists(const QString& path) override { return folders.contains(path); }
  bool fileExists(const QString& path) override { return files.count(path) > 0; }
  // A listed file named by the same path twice.
  bool sameFile(const QString& a, const QString& b) override { return a == b && fileExists(a); }
  bool createFolder(const QString& path) override;
  QString currentFolder() override { return current; }
  bool setCurrentFolder(const QString& path) override;
  QString homeFolder() override { return home; }
  QString userName() override { return user; }
  QString cacheFolder() override { return cache; }
  // ~/Documents unless the test names another.
  QString documentsFolder() override { return documents.isNull() ? home + QStringLiteral("/Documents") : documents; }
  QString executablePath() override { return executable; }
  QStringList listFiles(const QString& folder, const QString& wildcard) override;
  std::int64_t fileSize(const QString& path) override;
  // Takes the file out of `files` into `trash`, unless trashRefuses.
  bool moveToTrash(const QString& path) override;
  // A listed file's `contents` (empty unless set), unless it is unreadable.
  std::optional<QByteArray> readFile(const QString& path) override;
  // Lists the file with its new contents when its folder exists and it is
  // neither a folder nor in refuseWrite or writeProblems.
  bool writeFile(const QString& path, const QByteArray& bytes, QString* problem = nullptr) override;
  bool removeFile(const QString& path) override;
  // Moves a listed file with its contents to a free name in a listed folder.
  bool renameFile(const QString& from, const QString& to) override;
  // As removeFile, but never a file listed in `held`.
  bool removeUnheldFile(const QString& path) override;

  // Adds a folder and every folder above it.
  void addFolderTree(const QString& path);
  // Adds a file of the given size (its folders too).
  void addFile(const QString& path, std::int64_t size = 0);
  // Adds a file with these contents (its folders too).
  void addFileHolding(const QString& path, const QByteArray& bytes);

  QSet<QString> folders;
  std::map<QString, std::int64_t> files;   // path -> size; listed in path order
  std::map<QString, QByteArray> contents;  // what a listed file holds, when a test cares
  QSet<QString> unreadable;                // readFile fails for these
  QSet<QString> refuseWrite;               // writeFile fails for these
  QHash<QString, QString> writeProblems;   // writeFile fails for these, giving this reason
  QSet<QString> refuseCreate;              // createFolder fails for these
  QSet<QString> held;                      // open in some process: removeUnheldFile keeps them
  QStringList created;                     // folders made, in order
  QStringList writeTries;                  // writeFile's paths, in order, written or not
  QStringList trash;                       // files moved to the trash, in order
  bool trashRefuses = false;               // as on a file system without a trash
  QString current = QStringLiteral("/");
  QString home = QStringLiteral("/home/bob");
  QString user = QStringLiteral("bob");
  QString cache = QStringLiteral("/home/bob/.cache");
  QString documents;
  QString executable = QStringLiteral("/opt/kiru/KIRU dEdo Video Converter");
};

}  // namespace kiru::fakes
