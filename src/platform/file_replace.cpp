#include "platform/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>

namespace kiru::platform {

int ReplaceCalls::create(const char* path, mode_t mode) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
}

ssize_t ReplaceCalls::write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int ReplaceCalls::sync(int fd) { return ::fsync(fd); }

int ReplaceCalls::close(int fd) { return ::close(fd); }

int ReplaceCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

int ReplaceCalls::remove(const char* path) { return ::unlink(path); }

namespace {

// The file a name stands for: a link's target, so that the link stays.
QByteArray RealTarget(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char real[PATH_MAX];
  return ::realpath(path.constData(), real) ? QByteArray(real) : path;
}

// A hidden name beside the target for the new content, within NAME_MAX.
QByteArray NewContentName(const QByteArray& target, int attempt) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = target.left(slash + 1);
  const QByteArray suffix = ".saving-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(attempt);
  return folder + '.' + target.mid(slash + 1).left(NAME_MAX - 1 - suffix.size()) + suffix;
}

// Writes all bytes, going on after a short write; false with errno set.
bool WriteWhole(ReplaceCalls& calls, int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = calls.write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;  // no progress and no error: nowhere to put the rest
      return false;
    }
    done += n;
  }
  return true;
}

// The folder's entry for the new name reaches the disk as well; a folder
// that can't be synced still holds the whole new file.
void SyncFolderOf(const QByteArray& target) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

QString ReplaceProblemText(int error) {
  if (error == ENOSPC || error == EDQUOT) return QStringLiteral("the disk is full");
  QString text = QString::fromLocal8Bit(::strerror(error));
  if (!text.isEmpty()) text[0] = text[0].toLower();
  return text;
}

std::optional<QString> ReplaceFileContent(const QString& path, const QByteArray& bytes, ReplaceCalls& calls) {
  if (path.isEmpty()) return ReplaceProblemText(ENOENT);
  const QByteArray target = RealTarget(QFile::encodeName(path));
  struct stat old {};
  const bool replacing = ::stat(target.constData(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return ReplaceProblemText(EISDIR);

  QByteArray fresh;
  int fd = -1;
  for (int attempt = 1; fd < 0 && attempt <= 100; ++attempt) {
    fresh = NewContentName(target, attempt);
    fd = calls.create(fresh.constData(), replacing ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return ReplaceProblemText(errno);
  }
  if (fd < 0) return ReplaceProblemText(EEXIST);

  bool written = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteWhole(calls, fd, bytes);
  // A file system that has nothing to sync says so with EINVAL.
  written = written && (calls.sync(fd) == 0 || errno == EINVAL);
  int error = errno;
  // The close reports what a network file system could not store.
  if (calls.close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && calls.rename(fresh.constData(), target.constData()) == 0) {
    SyncFolderOf(target);
    return std::nullopt;
  }
  if (written) error = errno;
  calls.remove(fresh.constData());
  return ReplaceProblemText(error);
}

std::optional<QString> ReplaceFileContent(const QString& path, const QByteArray& bytes) {
  ReplaceCalls system;
  return ReplaceFileContent(path, bytes, system);
}

}  // namespace kiru::platform
