#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux_file_system.h"
#include "platform/unique_fd.h"

namespace {

using namespace kiru::platform;

void makeFile(const QString& path, int size) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(size, 'x'));
}

TEST(LinuxFileSystem, FoldersFilesAndSizes) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString sub = dir.filePath("a b");
  EXPECT_FALSE(fs.folderExists(sub));
  EXPECT_TRUE(fs.createFolder(sub));
  EXPECT_FALSE(fs.createFolder(sub));                  // already there
  EXPECT_FALSE(fs.createFolder(dir.filePath("x/y")));  // one level only
  EXPECT_TRUE(fs.folderExists(sub));
  EXPECT_FALSE(fs.fileExists(sub));
  makeFile(sub + "/clip.avi", 1234);
  EXPECT_TRUE(fs.fileExists(sub + "/clip.avi"));
  EXPECT_FALSE(fs.folderExists(sub + "/clip.avi"));
  EXPECT_EQ(fs.fileSize(sub + "/clip.avi"), 1234);
  EXPECT_EQ(fs.fileSize(sub + "/none.avi"), -1);
  EXPECT_EQ(fs.fileSize(sub), -1);
  // One file however its path is spelt; two files of one size are two.
  ASSERT_TRUE(QFile::link(sub, dir.filePath("link")));
  makeFile(sub + "/other.avi", 1234);
  EXPECT_TRUE(fs.sameFile(sub + "/clip.avi", dir.filePath("link//clip.avi")));
  EXPECT_TRUE(fs.sameFile(sub + "/clip.avi", dir.filePath("link/../a b/./clip.avi")));
  EXPECT_FALSE(fs.sameFile(sub + "/clip.avi", sub + "/other.avi"));
  EXPECT_FALSE(fs.sameFile(sub + "/none.avi", sub + "/none.avi"));
}

TEST(LinuxFileSystem, ListsMatchingFilesOnly) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  makeFile(dir.filePath("Help.CHM"), 1);
  makeFile(dir.filePath("guide.chm"), 1);
  makeFile(dir.filePath("notes.txt"), 1);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.chm"));
  QStringList found = fs.listFiles(dir.path(), "*.chm");
  found.sort();
  EXPECT_EQ(found, QStringList({"Help.CHM", "guide.chm"}));
  EXPECT_TRUE(fs.listFiles(dir.filePath("missing"), "*").isEmpty());
}

TEST(LinuxFileSystem, ReadsWritesAndRemovesWholeFiles) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString file = dir.filePath("destination.ini");
  EXPECT_EQ(fs.readFile(file), std::nullopt);  // missing
  EXPECT_TRUE(fs.writeFile(file, "a\r\nb\r\n"));
  EXPECT_EQ(fs.readFile(file), QByteArray("a\r\nb\r\n"));
  EXPECT_TRUE(fs.writeFile(file, QByteArray()));
  EXPECT_EQ(fs.readFile(file), QByteArray());
  EXPECT_EQ(fs.readFile(dir.path()), std::nullopt);  // a folder is no file
  EXPECT_FALSE(fs.writeFile(dir.path(), "a"));
  EXPECT_FALSE(fs.writeFile(dir.filePath("no/folder/destination.ini"), "a"));
  EXPECT_FALSE(fs.removeFile(dir.path()));  // never a folder
  EXPECT_TRUE(fs.folderExists(dir.path()));
  EXPECT_TRUE(fs.removeFile(file));
  EXPECT_FALSE(fs.fileExists(file));
  EXPECT_FALSE(fs.removeFile(file));
}

TEST(LinuxFileSystem, RenamesNeverOverAnotherFile) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString from = dir.filePath("joblist.json");
  const QString to = dir.filePath("joblist.json.unreadable");
  makeFile(from, 3);
  makeFile(dir.filePath("taken"), 5);
  EXPECT_FALSE(fs.renameFile(from, dir.filePath("taken")));
  EXPECT_EQ(fs.fileSize(dir.filePath("taken")), 5);
  EXPECT_FALSE(fs.renameFile(from, dir.filePath("no/folder/x")));
  EXPECT_TRUE(fs.fileExists(from));
  EXPECT_TRUE(fs.renameFile(from, to));
  EXPECT_FALSE(fs.fileExists(from));
  EXPECT_EQ(fs.fileSize(to), 3);
  EXPECT_FALSE(fs.renameFile(from, dir.filePath("again")));  // gone
}

// What holds a leftover while it is looked at; let go when the case ends.
struct Holder {
  pid_t child = 0;
  std::vector<UniqueFd> descriptors;
  ~Holder() {
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
};

extern "C" char** environ;

// A leftover is removed only when no process has it open or locked: a
// program may still be writing it. Nor is anything but the regular file
// under that very name removed (a link's target, a folder).
TEST(LinuxFileSystem, RemovesALeftoverOnlyWhenNoOneHoldsIt) {
  struct Case {
    const char* name;
    std::function<void(const QString& path, Holder& holder)> hold;
    bool removed;
  };
  const Case cases[] = {
      {"held by no one", [](const QString&, Holder&) {}, true},
      {"open in another process",
       [](const QString& path, Holder& holder) {
         posix_spawn_file_actions_t actions;
         posix_spawn_file_actions_init(&actions);
         posix_spawn_file_actions_addopen(&actions, 3, QFile::encodeName(path).constData(), O_RDONLY, 0);
         char sleep[] = "sleep", seconds[] = "600";
         char* argv[] = {sleep, seconds, nullptr};
         // Back once the child runs the program, the file opened.
         ASSERT_EQ(::posix_spawnp(&holder.child, "sleep", &actions, nullptr, argv, environ), 0);
         posix_spawn_file_actions_destroy(&actions);
       },
       false},
      {"open in this process",
       [](const QString& path, Holder& holder) {
         holder.descriptors.emplace_back(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND));
         ASSERT_TRUE(holder.descriptors.back().valid());
       },
       false},
      {"locked where no process's descriptors show it",
       [](const QString& path, Holder& holder) {
         // The locked descriptor travels in a socket's queue, as another
         // user's process would hold it beyond our sight of /proc.
         int ends[2];
         ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
         holder.descriptors.emplace_back(ends[0]);
         holder.descriptors.emplace_back(ends[1]);
         UniqueFd locked(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
         ASSERT_EQ(::flock(locked.get(), LOCK_EX), 0);
         char byte = 0;
         iovec data{&byte, 1};
         alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
         msghdr message{};
         message.msg_iov = &data;
         message.msg_iovlen = 1;
         message.msg_control = control;
         message.msg_controllen = sizeof(control);
         cmsghdr* rights = CMSG_FIRSTHDR(&message);
         rights->cmsg_level = SOL_SOCKET;
         rights->cmsg_type = SCM_RIGHTS;
         rights->cmsg_len = CMSG_LEN(sizeof(int));
         const int fd = locked.get();
         std::memcpy(CMSG_DATA(rights), &fd, sizeof(int));
         ASSERT_EQ(::sendmsg(ends[0], &message, 0), 1);
       },
       false},
      {"a link to a file no one holds",
       [](const QString& path, Holder&) {
         ASSERT_TRUE(QFile::rename(path, path + ".target"));
         ASSERT_TRUE(QFile::link(path + ".target", path));
       },
       false},
      {"a folder",
       [](const QString& path, Holder&) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QDir().mkdir(path));
       },
       false},
      {"missing", [](const QString& path, Holder&) { ASSERT_TRUE(QFile::remove(path)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4.part");
    makeFile(path, 100);
    Holder holder;
    c.hold(path, holder);
    ASSERT_FALSE(HasFatalFailure());
    struct stat before {
    }, after{};
    const bool wasThere = ::lstat(QFile::encodeName(path).constData(), &before) == 0;
    LinuxFileSystem fs;
    EXPECT_EQ(fs.removeUnheldFile(path), c.removed);
    const bool stillThere = ::lstat(QFile::encodeName(path).constData(), &after) == 0;
    EXPECT_EQ(stillThere, wasThere && !c.removed);
    if (stillThere) {
      EXPECT_TRUE(before.st_ino == after.st_ino && before.st_size == after.st_size);
    }
    if (QFileInfo::exists(path + ".target")) {
      EXPECT_EQ(QFileInfo(path + ".target").size(), 100);
    }
  }
}

// Another file put under the name while the leftover is looked at (a new
// conversion's output, say) is not the leftover, and stays. The file's open
// waits for a permission event's answer, and the name is replaced before it
// is given: the open has found the old file by then.
TEST(LinuxFileSystem, KeepsAFilePutUnderTheLeftoversNameMeanwhile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("clip.mp4.part");
  makeFile(path, 100);
  makeFile(path + ".new", 50);
  UniqueFd watch(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC));
  if (!watch.valid() ||
      ::fanotify_mark(watch.get(), FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, QFile::encodeName(path).constData()) != 0)
    GTEST_SKIP() << "needs fanotify's permission events (CAP_SYS_ADMIN): " << std::strerror(errno);
  std::string watcherFault;
  std::thread watcher([&] {
    pollfd ready{watch.get(), POLLIN, 0};
    fanotify_event_metadata event{};
    if (::poll(&ready, 1, 30000) != 1 || ::read(watch.get(), &event, sizeof(event)) < ssize_t(sizeof(event))) {
      watcherFault = "no open of the leftover within 30 s";
      watch.reset();  // an open that comes later goes on unasked
      return;
    }
    // Its descriptor of the file would count as one more holder.
    ::close(event.fd);
    if (::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) != 0)
      watcherFault = std::string("rename: ") + std::strerror(errno);
    const fanotify_response allow{event.fd, FAN_ALLOW};
    if (::write(watch.get(), &allow, sizeof(allow)) != ssize_t(sizeof(allow)))
      watcherFault += std::string(" answer: ") + std::strerror(errno);
  });
  LinuxFileSystem fs;
  const bool removed = fs.removeUnheldFile(path);
  watcher.join();
  ASSERT_EQ(watcherFault, "");
  EXPECT_FALSE(removed);
  EXPECT_EQ(QFileInfo(path).size(), 50);
}

TEST(LinuxFileSystem, CurrentFolderAndOwnPlaces) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString before = fs.currentFolder();
  EXPECT_TRUE(fs.setCurrentFolder(dir.path()));
  EXPECT_EQ(fs.currentFolder(), QDir(dir.path()).canonicalPath());
  EXPECT_FALSE(fs.setCurrentFolder(dir.filePath("missing")));
  EXPECT_TRUE(fs.setCurrentFolder(before));
  EXPECT_TRUE(fs.executablePath().endsWith("/unit_platform_file_system"));
  EXPECT_EQ(fs.appDir(), QStringLiteral(KIRU_TEST_BIN));
  EXPECT_FALSE(fs.userName().isEmpty());
}

// Scratch files go to the cache folder the desktop names, never to a relative
// one (that would land in whatever folder the program was started from).
TEST(LinuxFileSystem, CacheFolderFollowsXdgCacheHome) {
  const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", "/home/ann/");
  LinuxFileSystem fs;
  const struct {
    const char* xdg;
    const char* cache;
  } cases[] = {{"/var/cache/ann/", "/var/cache/ann"}, {"", "/home/ann/.cache"}, {"rel/cache", "/home/ann/.cache"}};
  for (const auto& c : cases) {
    qputenv("XDG_CACHE_HOME", c.xdg);
    EXPECT_EQ(fs.cacheFolder(), QString::fromUtf8(c.cache)) << c.xdg;
  }
  qputenv("HOME", oldHome);
  if (oldCache.isNull())
    qunsetenv("XDG_CACHE_HOME");
  else
    qputenv("XDG_CACHE_HOME", oldCache);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnv() {
    if (old_.isNull())
      qunsetenv(name_);
    else
      qputenv(name_, old_);
  }

 private:
  const char* name_;
  QByteArray old_;
};

QString FileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// What a trash's info file must say for an item whose Path (percent-encoded
// as in a URL) is path.
void ExpectTrashInfo(const QString& infoFile, const QString& path) {
  const QString pattern =
      QStringLiteral("\\[Trash Info\\]\nPath=%1\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")
          .arg(QRegularExpression::escape(path));
  const QString text = FileText(infoFile);
  EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch())
      << qPrintable(infoFile) << ":\n"
      << qPrintable(text);
}

void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// An account whose home has no .local/share: the home trash is made, with
// files/ and info/, and nothing lands beside them in the home itself.
TEST(LinuxFileSystem, TrashMakesTheHomeTrash) {
  QTemporaryDir home;
  const QString homePath = QFileInfo(home.path()).canonicalFilePath();
  ScopedEnv homeEnv("HOME", QFile::encodeName(homePath));
  ScopedEnv dataEnv("XDG_DATA_HOME", QByteArray());
  LinuxFileSystem fs;
  const QString trash = homePath + "/.local/share/Trash";
  ASSERT_TRUE(QDir(homePath).mkdir("Videos"));
  const QString name = QStringLiteral("my clip 100%#\u00e9.mp4");
  const QString file = homePath + "/Videos/" + name;
  WriteText(file, "first");
  EXPECT_TRUE(fs.moveToTrash(file));
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(FileText(trash + "/files/" + name), "first");
  const QString encoded = homePath + "/Videos/my%20clip%20100%25%23%C3%A9.mp4";
  ExpectTrashInfo(trash + "/info/" + name + ".trashinfo", encoded);
  for (const QString& made : {homePath + "/.local", trash})  // the user's alone
    EXPECT_FALSE(QFileInfo(made).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) << qPrintable(made);
  EXPECT_FALSE(QFileInfo::exists(homePath + "/files"));
  EXPECT_FALSE(QFileInfo::exists(homePath + "/info"));

  // The same name again, through a link to the folder: a name of its own,
  // and the real path in its info.
  ASSERT_TRUE(QFile::link(homePath + "/Videos", homePath + "/link"));
  WriteText(file, "second");
  EXPECT_TRUE(fs.moveToTrash(homePath + "/link/" + name));
  const QString second = QStringLiteral("my clip 100%#\u00e9.2.mp4");
  EXPECT_EQ(FileText(trash + "/files/" + second), "second");
  ExpectTrashInfo(trash + "/info/" + second + ".trashinfo", encoded);
  EXPECT_EQ(FileText(trash + "/files/" + name), "first");

  EXPECT_FALSE(fs.moveToTrash(file));                  // gone already
  EXPECT_FALSE(fs.moveToTrash(homePath + "/Videos"));  // not a file
}

TEST(LinuxFileSystem, TrashFollowsXdgDataHome) {
  QTemporaryDir home;
  const QString homePath = QFileInfo(home.path()).canonicalFilePath();
  ScopedEnv homeEnv("HOME", QFile::encodeName(homePath));
  LinuxFileSystem fs;
  WriteText(homePath + "/a.mp4", "a");
  WriteText(homePath + "/b.mp4", "b");
  {
    ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(homePath + "/data/"));
    EXPECT_TRUE(fs.moveToTrash(homePath + "/a.mp4"));
  }
  ScopedEnv dataEnv("XDG_DATA_HOME", "relative/data");  // not a place: ignored
  EXPECT_TRUE(fs.moveToTrash(homePath + "/b.mp4"));
  EXPECT_EQ(FileText(homePath + "/data/Trash/files/a.mp4"), "a");
  EXPECT_EQ(FileText(homePath + "/.local/share/Trash/files/b.mp4"), "b");
}

// A home trash that can't be made (.local is a file) takes nothing, and the
// file stays where it was.
TEST(LinuxFileSystem, TrashThatCannotBeMadeKeepsTheFile) {
  QTemporaryDir home;
  const QString homePath = QFileInfo(home.path()).canonicalFilePath();
  ScopedEnv homeEnv("HOME", QFile::encodeName(homePath));
  ScopedEnv dataEnv("XDG_DATA_HOME", QByteArray());
  WriteText(homePath + "/.local", "not a folder");
  WriteText(homePath + "/keep.mp4", "kept");
  LinuxFileSystem fs;
  EXPECT_FALSE(fs.moveToTrash(homePath + "/keep.mp4"));
  EXPECT_EQ(FileText(homePath + "/keep.mp4"), "kept");
}

// A file on another volume than the home trash goes to that volume's own
// trash in its top folder (a rename: trashing never copies). /dev/shm is the
// other volume when it is not the temporary folder's.
TEST(LinuxFileSystem, TrashOfAnotherVolumeStaysOnIt) {
  QTemporaryDir home;
  QTemporaryDir other(QStringLiteral("/dev/shm/kiru-trash-XXXXXX"));
  struct stat homeStat {
  }, otherStat{};
  if (!other.isValid() || ::stat(QFile::encodeName(home.path()), &homeStat) != 0 ||
      ::stat("/dev/shm", &otherStat) != 0 || homeStat.st_dev == otherStat.st_dev)
    GTEST_SKIP() << "needs /dev/shm writable on another volume than " << qPrintable(home.path());
  const QString uid = QString::number(::getuid());
  const QString shared = QStringLiteral("/dev/shm/.Trash");
  const QString own = QStringLiteral("/dev/shm/.Trash-") + uid;
  if (QFileInfo::exists(shared) || QFileInfo::exists(own))
    GTEST_SKIP() << "/dev/shm has a trash already; this test makes and removes its own";
  ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
  ScopedEnv dataEnv("XDG_DATA_HOME", QByteArray());
  LinuxFileSystem fs;
  const QString folder = QFileInfo(other.path()).fileName();
  const QString file = other.path() + "/clip.mp4";

  // No trash can be made there: the file stays.
  WriteText(own, "in the way");
  WriteText(file, "clip");
  EXPECT_FALSE(fs.moveToTrash(file));
  EXPECT_EQ(FileText(file), "clip");
  QFile::remove(own);

  // $topdir/.Trash-$uid, made when missing; the info's path is relative to
  // the top folder.
  EXPECT_TRUE(fs.moveToTrash(file));
  EXPECT_EQ(FileText(own + "/files/clip.mp4"), "clip");
  ExpectTrashInfo(own + "/info/clip.mp4.trashinfo", folder + "/clip.mp4");
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local"));
  QDir(own).removeRecursively();

  // An administrator's shared $topdir/.Trash (sticky) holds a folder per user.
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod("/dev/shm/.Trash", 01777), 0);
  WriteText(file, "again");
  EXPECT_TRUE(fs.moveToTrash(file));
  EXPECT_EQ(FileText(shared + '/' + uid + "/files/clip.mp4"), "again");
  ExpectTrashInfo(shared + '/' + uid + "/info/clip.mp4.trashinfo", folder + "/clip.mp4");
  EXPECT_FALSE(QFileInfo::exists(own));
  QDir(shared).removeRecursively();

  // One that anybody could have made or swapped is not trusted with the
  // user's files: without the sticky bit, others may rename in it; a link
  // leads wherever its maker chose. $topdir/.Trash-$uid takes the file.
  const QString elsewhere = other.path() + "/sticky";
  const std::pair<const char*, std::function<void()>> untrusted[] = {
      {"not sticky",
       [&] {
         ASSERT_TRUE(QDir().mkdir(shared));
         ASSERT_EQ(::chmod("/dev/shm/.Trash", 0777), 0);
       }},
      {"a link to a sticky folder",
       [&] {
         ASSERT_TRUE(QDir().mkdir(elsewhere));
         ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 01777), 0);
         ASSERT_TRUE(QFile::link(elsewhere, shared));
       }},
  };
  for (const auto& [name, make] : untrusted) {
    SCOPED_TRACE(name);
    make();
    ASSERT_FALSE(HasFatalFailure());
    WriteText(file, name);
    EXPECT_TRUE(fs.moveToTrash(file));
    EXPECT_EQ(FileText(own + "/files/clip.mp4"), name);
    EXPECT_FALSE(QFileInfo::exists(shared + '/' + uid));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + '/' + uid));
    QFile::remove(shared);  // the link
    QDir(shared).removeRecursively();
    QDir(own).removeRecursively();
    QDir(elsewhere).removeRecursively();
  }
}

// A name near the longest a folder takes (NAME_MAX bytes) is cut in the trash
// so that its info file's name, ".trashinfo" longer, fits too; a letter of
// several bytes is never cut in two, and the info keeps the whole path.
TEST(LinuxFileSystem, TrashCutsALongNameForItsInfoFile) {
  QTemporaryDir home;
  const QString homePath = QFileInfo(home.path()).canonicalFilePath();
  ScopedEnv homeEnv("HOME", QFile::encodeName(homePath));
  ScopedEnv dataEnv("XDG_DATA_HOME", QByteArray());
  LinuxFileSystem fs;
  const QString files = homePath + "/.local/share/Trash/files/";
  const QString info = homePath + "/.local/share/Trash/info/";
  struct Case {
    QString name;           // 250 bytes in UTF-8
    QString first, second;  // in the trash: the name, then the same name again
  };
  const QString e = QStringLiteral("\u00e9");  // two bytes
  const Case cases[] = {
      {QString(246, u'x') + ".mp4", QString(241, u'x') + ".mp4", QString(239, u'x') + ".2.mp4"},
      {e.repeated(123) + ".mp4", e.repeated(120) + ".mp4", e.repeated(119) + ".2.mp4"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QFile::encodeName(c.name).size(), 250);
    const QString file = homePath + '/' + c.name;
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(file, "/"));
    for (const QString& stored : {c.first, c.second}) {
      WriteText(file, stored.toUtf8());
      EXPECT_TRUE(fs.moveToTrash(file)) << qPrintable(stored);
      EXPECT_EQ(FileText(files + stored), stored);
      ExpectTrashInfo(info + stored + ".trashinfo", encoded);
    }
  }
}

TEST(PathText, JoinAndFolder) {
  EXPECT_EQ(joinPath("/home/bob", "KIRU"), "/home/bob/KIRU");
  EXPECT_EQ(joinPath("/", "KIRU"), "/KIRU");
  EXPECT_EQ(joinPath("", "KIRU"), "KIRU");
  EXPECT_EQ(folderOf("/opt/kiru/KIRU dEdo Video Converter"), "/opt/kiru");
  EXPECT_EQ(folderOf("/KIRU"), "/");
  EXPECT_EQ(folderOf("KIRU"), "");
}

}  // namespace
