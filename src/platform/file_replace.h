// Replacing a kept file's content so that it is never left shorter or
// broken: the new content goes whole into a new file beside it, reaches the
// disk, and only then takes the old file's name.
#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <optional>

namespace kiru::platform {

// The system calls of a replacement, each answering as the system does (-1
// with errno on failure), so that a test can make any one of them fail.
class ReplaceCalls {
 public:
  virtual ~ReplaceCalls() = default;
  // Makes a new file for writing; fails with EEXIST on a taken name.
  virtual int create(const char* path, mode_t mode);
  virtual ssize_t write(int fd, const char* data, size_t size);
  virtual int sync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int remove(const char* path);
};

// Puts bytes in place of the file at path (the file a link points to, for a
// link), keeping its permissions. Every write, the sync and the close are
// checked before the new file takes the name; on any failure it is removed
// and the old file stays exactly as it was. Nothing when done, else the
// reason for the user ("the disk is full").
std::optional<QString> ReplaceFileContent(const QString& path, const QByteArray& bytes, ReplaceCalls& calls);
std::optional<QString> ReplaceFileContent(const QString& path, const QByteArray& bytes);

// The reason a replacement gives for a system error.
QString ReplaceProblemText(int error);

}  // namespace kiru::platform
