#include "app/working_folders.h"

#include "platform/dialogs.h"
#include "platform/file_system.h"

namespace kiru {

namespace {

constexpr qsizetype MaxUserNameLength = 100;

// One level of the working folder: go into `name` below `current`, creating
// it if needed; if that fails, say so and stay where we are.
class FolderWalk {
 public:
  FolderWalk(platform::FileSystem& fs, platform::Dialogs& dialogs, QString caption, QString start)
      : fs_(fs), dialogs_(dialogs), caption_(std::move(caption)), current_(std::move(start)) {}

  // True when the level is there now.
  bool step(const QString& name, const QString& failureText) {
    const QString candidate = platform::joinPath(current_, name);
    if (fs_.folderExists(candidate) || fs_.createFolder(candidate)) {
      current_ = candidate;
      return true;
    }
    dialogs_.message(caption_, failureText);
    return false;
  }

  const QString& current() const { return current_; }

 private:
  platform::FileSystem& fs_;
  platform::Dialogs& dialogs_;
  QString caption_;
  QString current_;
};

// The user's own folder below the users root is named like the home folder,
// which is normally the login name.
QString userFolderName(platform::FileSystem& fs, const QString& home) {
  QString name = home.mid(home.lastIndexOf(u'/') + 1);
  if (name.isEmpty()) name = fs.userName();
  if (name.isEmpty()) name = FallbackUserName;
  return name.left(MaxUserNameLength);
}

// The cache folder and the program's folder in it. Nothing is said when they
// can't be made: only scratch files go there, and a probe works without one.
QString settleCacheFolder(platform::FileSystem& fs) {
  const QString cache = fs.cacheFolder();
  if (cache.isEmpty()) return {};
  const QString own = platform::joinPath(cache, CacheFolderName);
  if (!fs.folderExists(cache)) fs.createFolder(cache);
  if (!fs.folderExists(own)) fs.createFolder(own);
  return own;
}

// The levels of the documents folder below the home folder: those the
// desktop names (xdg-user-dirs), or "Documents" where it names none, names
// the home folder itself (a folder it has switched off) or names one outside
// the home folder. A working folder made at ~/Documents before the desktop
// named another stays where it is, with the user's profiles in it.
QStringList documentsLevels(platform::FileSystem& fs, const QString& home) {
  const QString fallback = QStringLiteral("Documents");
  const QString documents = fs.documentsFolder();
  const QString below = home.endsWith(u'/') ? home : home + u'/';
  if (home.isEmpty() || !documents.startsWith(below) || documents.size() == below.size()) return {fallback};
  const QStringList levels = documents.mid(below.size()).split(u'/', Qt::SkipEmptyParts);
  if (levels == QStringList{fallback}) return levels;
  const QString old = platform::joinPath(platform::joinPath(platform::joinPath(home, fallback), QStringLiteral("KIRU")),
                                         QStringLiteral("KIRU dEdo Video Converter"));
  return fs.folderExists(old) || levels.contains(QStringLiteral("..")) ? QStringList{fallback} : levels;
}

}  // namespace

WorkingFoldersOutcome SettleWorkingFolders(platform::FileSystem& fs, platform::Dialogs& dialogs,
                                           const QString& caption) {
  WorkingFoldersOutcome outcome;
  WorkingFolders& f = outcome.folders;
  f.appDir = fs.appDir();
  f.homeDir = fs.homeFolder();
  f.configIni = platform::joinPath(f.appDir, QStringLiteral("Config/config.ini"));
  const QString userName = userFolderName(fs, f.homeDir);
  const QStringList documents = documentsLevels(fs, f.homeDir);

  QString start = f.homeDir.isEmpty() ? QString() : platform::folderOf(f.homeDir);
  if (start.isEmpty() || !fs.folderExists(start)) {
    // No users root: fall back to a KIRU folder in the home folder.
    const QString fallback = platform::joinPath(f.homeDir, QStringLiteral("KIRU"));
    if (f.homeDir.isEmpty() || !fs.setCurrentFolder(f.homeDir) ||
        (!fs.folderExists(fallback) && !fs.createFolder(fallback))) {
      dialogs.message(caption, UserPathNotValidText);
      outcome.terminate = true;
      return outcome;
    }
    start = fallback;
  }

  FolderWalk walk(fs, dialogs, caption, start);
  walk.step(userName, QStringLiteral("Can't create directory  \\") + userName + QStringLiteral(" !"));
  // The documents folder is one level to the user however deep it lies.
  for (const QString& level : documents)
    if (!walk.step(level, QStringLiteral("Can't create directory \\My Documents !"))) break;
  walk.step(QStringLiteral("KIRU"), QStringLiteral("Can't create directory \\KIRU !"));
  f.userDir = walk.current();
  walk.step(QStringLiteral("KIRU dEdo Video Converter"), QStringLiteral("Can't create directory \\PROG-NAME !"));
  f.userDir = walk.current();
  walk.step(QStringLiteral("profile"), QStringLiteral("Can't create directory \\profile !"));
  f.profileDir = walk.current();

  f.userProfileIni = platform::joinPath(f.profileDir, QStringLiteral("userprofile.ini"));
  f.destinationIni = platform::joinPath(f.profileDir, QStringLiteral("destination.ini"));
  f.cacheDir = settleCacheFolder(fs);
  return outcome;
}

}  // namespace kiru
