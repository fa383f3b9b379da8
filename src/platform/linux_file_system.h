// File-system and account questions answered by the Linux system calls.
#pragma once

#include "platform/file_system.h"

namespace kiru::platform {

// Paths go to the system calls through QFile::encodeName. Failures come back as false, an empty
// string, -1 or nullopt.
class LinuxFileSystem final : public FileSystem {
 public:
  bool folderExists(const QString& path) override;
  bool fileExists(const QString& path) override;
  bool sameFile(const QString& a, const QString& b) override;
  bool createFolder(const QString& path) override;
  QString currentFolder() override;
  bool setCurrentFolder(const QString& path) override;
  QString homeFolder() override;
  QString userName() override;
  QString cacheFolder() override;
  QString documentsFolder() override;
  QString executablePath() override;
  QStringList listFiles(const QString& folder, const QString& wildcard) override;
  std::int64_t fileSize(const QString& path) override;
  std::optional<QByteArray> readFile(const QString& path) override;
  bool writeFile(const QString& path, const QByteArray& bytes, QString* problem = nullptr) override;
  // Deletes a regular file only when no writer holds a lock on it and no other readable process
  // has it open. It also checks that the name still refers to the file it examined.
  bool removeUnheldFile(const QString& path) override;
  bool removeFile(const QString& path) override;
  // Never replaces an existing target.
  bool renameFile(const QString& from, const QString& to) override;
  bool moveToTrash(const QString& path) override;
};

}  // namespace kiru::platform
