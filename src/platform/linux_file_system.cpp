#include "platform/linux_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <string>
#include <vector>

#include "platform/file_replace.h"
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

// ---- The desktop's trash, laid out as file managers share it: a trash
// folder holds files/ with the trashed items and info/ with one
// NAME.trashinfo per item that says where it came from and when. ----

// The folder part of a path in bytes ("/a/b" -> "/a", "/a" -> "/").
QByteArray parentOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool isOwnFolder(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes path and the folders above it that are missing, each for the user
// alone; true when path is a folder afterwards.
bool makeFolderTree(const QByteArray& path) {
  struct stat st {};
  if (::stat(path.constData(), &st) == 0) return S_ISDIR(st.st_mode);
  if (path == "/" || !makeFolderTree(parentOf(path))) return false;
  return ::mkdir(path.constData(), 0700) == 0 ||
         (errno == EEXIST && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode));
}

// A trash folder that can take an item: it and its files/ and info/ exist.
bool readyTrash(const QByteArray& trash) { return makeFolderTree(trash + "/files") && makeFolderTree(trash + "/info"); }

// The user's own trash: $XDG_DATA_HOME/Trash when that is an absolute path,
// else ~/.local/share/Trash; empty without a home.
QString homeTrashOf(const QString& home) {
  const QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
  if (data.startsWith(u'/')) return joinPath(withoutTrailingSlash(data), QStringLiteral("Trash"));
  return home.isEmpty() ? QString() : joinPath(home, QStringLiteral(".local/share/Trash"));
}

// The device of path, or of the nearest folder above it that exists.
bool deviceOfNearest(QByteArray path, dev_t& device) {
  struct stat st {};
  while (::stat(path.constData(), &st) != 0) {
    if (path == "/") return false;
    path = parentOf(path);
  }
  device = st.st_dev;
  return true;
}

// The mount point of the file system that holds folder (a real path).
QByteArray topFolderOf(QByteArray folder, dev_t device) {
  struct stat st {};
  while (folder != "/") {
    const QByteArray up = parentOf(folder);
    if (::stat(up.constData(), &st) != 0 || st.st_dev != device) break;
    folder = up;
  }
  return folder;
}

// The trash of another volume than the home folder's: $topdir/.Trash/$uid
// when the administrator made $topdir/.Trash (a real folder with the sticky
// bit), else $topdir/.Trash-$uid. Empty when neither can be used.
QByteArray volumeTrash(const QByteArray& top) {
  const QByteArray uid = QByteArray::number(::getuid());
  const QByteArray base = top == "/" ? QByteArray() : top;
  const QByteArray shared = base + "/.Trash";
  struct stat st {};
  if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const QByteArray own = shared + '/' + uid;
    ::mkdir(own.constData(), 0700);
    if (isOwnFolder(own) && readyTrash(own)) return own;
  }
  const QByteArray own = base + "/.Trash-" + uid;
  ::mkdir(own.constData(), 0700);
  if (isOwnFolder(own) && readyTrash(own)) return own;
  return {};
}

// The name an item gets in files/: its own, else "stem.2.ext", "stem.3.ext"
// and so on; cut so that its info file's name stays within NAME_MAX.
QByteArray trashName(const QString& name, int attempt) {
  const QByteArray info = ".trashinfo";
  const qsizetype dot = name.lastIndexOf(u'.');
  QString stem = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  const QString number = attempt > 1 ? u'.' + QString::number(attempt) : QString();
  QByteArray candidate = QFile::encodeName(stem + number + ext);
  while (candidate.size() + info.size() > NAME_MAX && !stem.isEmpty()) {
    stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    candidate = QFile::encodeName(stem + number + ext);
  }
  return candidate;
}

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Moves item (a real path) into trash: the info file is made first, with a
// name no other item has, then the item is renamed into files/. shownPath is
// what the info file's Path key records.
bool moveIntoTrash(const QByteArray& item, const QByteArray& trash, const QByteArray& shownPath) {
  const QString name = QFile::decodeName(item.mid(item.lastIndexOf('/') + 1));
  const QDateTime now = QDateTime::currentDateTime();
  const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(shownPath, "/") +
                          "\nDeletionDate=" + now.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + 'T' +
                          now.toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\n';
  for (int attempt = 1; attempt < 10000; ++attempt) {
    const QByteArray candidate = trashName(name, attempt);
    const QByteArray stored = trash + "/files/" + candidate;
    struct stat st {};
    if (::lstat(stored.constData(), &st) == 0) continue;
    const QByteArray info = trash + "/info/" + candidate + ".trashinfo";
    const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = writeAll(fd, text);
    if (::close(fd) == 0 && written && ::rename(item.constData(), stored.constData()) == 0) return true;
    ::unlink(info.constData());
    return false;
  }
  return false;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
      if (fd->d_name[0] != '.' && ::stat((fdFolder + '/' + fd->d_name).c_str(), &st) == 0 && sameInode(st, file))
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

bool LinuxFileSystem::sameFile(const QString& a, const QString& b) {
  struct stat first {
  }, second{};
  return statPath(a, first) && statPath(b, second) && sameInode(first, second);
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

QString LinuxFileSystem::documentsFolder() {
  // Qt reads the desktop's own setting (user-dirs.dirs), with ~/Documents
  // when it names none.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() ? QString() : withoutTrailingSlash(QDir::cleanPath(documents));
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

bool LinuxFileSystem::writeFile(const QString& path, const QByteArray& bytes, QString* problem) {
  const std::optional<QString> failure = ReplaceFileContent(path, bytes);
  if (failure && problem) *problem = *failure;
  return !failure;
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
  if (::lstat(name.constData(), &named) != 0 || !sameInode(held, named)) return false;
  return ::unlink(name.constData()) == 0;
}

bool LinuxFileSystem::removeFile(const QString& path) {
  return fileExists(path) && ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool LinuxFileSystem::renameFile(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without that flag: a second name, which fails on a taken
  // one, then the first name goes.
  if (::link(source.constData(), target.constData()) != 0) return false;
  if (::unlink(source.constData()) == 0) return true;
  ::unlink(target.constData());  // the file keeps its first name alone
  return false;
}

bool LinuxFileSystem::moveToTrash(const QString& path) {
  if (!fileExists(path)) return false;
  // The folder is taken as it really is, so that the item's volume, its top
  // folder and the path its info file records are found through any link.
  const QByteArray given = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  char real[PATH_MAX];
  if (!::realpath(parentOf(given).constData(), real)) return false;
  const QByteArray folder = real;
  const QByteArray item = (folder == "/" ? QByteArray() : folder) + given.mid(given.lastIndexOf('/'));
  struct stat st {};
  if (::lstat(item.constData(), &st) != 0) return false;

  // A trash is a rename away: the home trash takes items of its own volume,
  // every other volume has a trash in its top folder.
  const QByteArray home = QFile::encodeName(homeTrashOf(homeFolder()));
  dev_t homeDevice = 0;
  if (!home.isEmpty() && deviceOfNearest(home, homeDevice) && homeDevice == st.st_dev)
    return readyTrash(home) && moveIntoTrash(item, home, item);
  const QByteArray top = topFolderOf(folder, st.st_dev);
  const QByteArray trash = volumeTrash(top);
  return !trash.isEmpty() && moveIntoTrash(item, trash, item.mid(top == "/" ? 1 : top.size() + 1));
}

}  // namespace kiru::platform
