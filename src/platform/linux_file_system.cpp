#include "platform/linux_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace kiru::platform {

namespace {

bool statPath(const QString& path, struct stat& st) {
  return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

const passwd* ownAccount() { return ::getpwuid(::getuid()); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// How many open descriptors of the processes we may look into refer to
// this file (our own included).
int openDescriptorsOf(const struct stat& file) {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  while (const dirent* process = ::readdir(proc)) {
    if (process->d_name[0] < '1' || process->d_name[0] > '9') continue;
    const std::string fdFolder = std::string("/proc/") + process->d_name + "/fd";
    DIR* fds = ::opendir(fdFolder.c_str());
    if (!fds) continue;  // gone, or another user's
    while (const dirent* fd = ::readdir(fds)) {
      struct stat st {};
      if (fd->d_name[0] != '.' && ::stat((fdFolder + '/' + fd->d_name).c_str(), &st) == 0 && sameFile(st, file))
        ++count;
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return count;
}

}  // namespace

bool LinuxFileSystem::folderExists(const QString& path) {
  struct stat st {};
  return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool LinuxFileSystem::fileExists(const QString& path) {
  struct stat st {};
  return statPath(path, st) && !S_ISDIR(st.st_mode);
}

bool LinuxFileSystem::createFolder(const QString& path) {
  return !path.isEmpty() && ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

QString LinuxFileSystem::currentFolder() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  return QFile::decodeName(buf.data());
}

bool LinuxFileSystem::setCurrentFolder(const QString& path) {
  return !path.isEmpty() && ::chdir(QFile::encodeName(path).constData()) == 0;
}

QString LinuxFileSystem::homeFolder() {
  const QByteArray home = qgetenv("HOME");
  if (!home.isEmpty()) return withoutTrailingSlash(QFile::decodeName(home));
  const passwd* account = ownAccount();
  if (account && account->pw_dir && *account->pw_dir) return withoutTrailingSlash(QFile::decodeName(account->pw_dir));
  return {};
}

QString LinuxFileSystem::userName() {
  const passwd* account = ownAccount();
  if (account && account->pw_name && *account->pw_name) return QString::fromLocal8Bit(account->pw_name);
  return QString::fromLocal8Bit(qgetenv("USER"));
}

QString LinuxFileSystem::cacheFolder() {
  const QString cache = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
  if (cache.startsWith(u'/')) return withoutTrailingSlash(cache);
  const QString home = homeFolder();
  return home.isEmpty() ? QString() : joinPath(home, QStringLiteral(".cache"));
}

QString LinuxFileSystem::executablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return QFile::decodeName(QByteArray(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

QStringList LinuxFileSystem::listFiles(const QString& folder, const QString& wildcard) {
  QStringList names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  const QByteArray pattern = QFile::encodeName(wildcard);
  while (dirent* entry = ::readdir(dir)) {
    if (::fnmatch(pattern.constData(), entry->d_name, FNM_CASEFOLD) != 0) continue;
    const QString name = QFile::decodeName(entry->d_name);
    struct stat st {};
    if (statPath(joinPath(folder, name), st) && S_ISREG(st.st_mode)) names << name;
  }
  ::closedir(dir);
  return names;
}

std::int64_t LinuxFileSystem::fileSize(const QString& path) {
  struct stat st {};
  if (!statPath(path, st) || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

std::optional<QByteArray> LinuxFileSystem::readFile(const QString& path) {
  QFile file(path);
  if (!fileExists(path) || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool LinuxFileSystem::writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool LinuxFileSystem::removeUnheldFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  UniqueFd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held {
  }, named{};
  if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return false;
  // A writer's lock says it is still in use. Ours, kept until the name is
  // gone, keeps a new writer from taking the file meanwhile.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  if (openDescriptorsOf(held) > 1) return false;
  // Still the file we looked at, not one put under the name since.
  if (::lstat(name.constData(), &named) != 0 || !sameFile(held, named)) return false;
  return ::unlink(name.constData()) == 0;
}

bool LinuxFileSystem::removeFile(const QString& path) {
  return fileExists(path) && ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool LinuxFileSystem::moveToTrash(const QString& path) { return QFile::moveToTrash(path); }

}  // namespace kiru::platform
