#include "platform/linux_file_system.h"

#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <vector>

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

bool LinuxFileSystem::removeFile(const QString& path) {
  return fileExists(path) && ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool LinuxFileSystem::moveToTrash(const QString& path) { return QFile::moveToTrash(path); }

}  // namespace kiru::platform
