#include "output/output_paths.h"

#include <QThread>

#include "app/characters.h"
#include "platform/file_system.h"

namespace kiru::output {
namespace {

// A path taken apart for renaming: folder part with its "/", the name's
// stem, the "(new)" marks and the extension.
struct NameParts {
  QString folder;
  QString stem;
  QString marks;
  QString ext;
};

NameParts SplitName(const QString& path, const QString& ext) {
  const qsizetype slash = path.lastIndexOf(u'/');
  NameParts p;
  p.folder = path.left(slash + 1);
  const QString name = path.mid(slash + 1);
  qsizetype cut = name.size();
  if (!ext.isEmpty() && name.size() > ext.size() && name.endsWith(ext, Qt::CaseInsensitive))
    cut = name.size() - ext.size();
  else if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
    cut = dot;
  p.stem = name.left(cut);
  p.ext = name.mid(cut);
  return p;
}

// Joins the parts, cutting the stem's end so the whole fits the capacity,
// counted in characters as the job record counts them.
QString Compose(const NameParts& p) {
  const qsizetype fixed = CharacterCount(p.folder) + CharacterCount(p.marks) + CharacterCount(p.ext);
  QString stem = p.stem;
  const qsizetype room = OutputPathCapacity - fixed;
  if (fixed + CharacterCount(stem) > OutputPathCapacity && room >= 1) stem = LeftCharacters(stem, room);
  return p.folder + stem + p.marks + p.ext;
}

bool Taken(platform::FileSystem& fs, const QString& path) { return fs.fileExists(path) || fs.folderExists(path); }

}  // namespace

QString DefaultDestination(const QString& home) { return JoinOutputPath(home, QStringLiteral("KIRU")); }

QString JoinOutputPath(const QString& folder, const QString& fileName) {
  if (folder.endsWith(u'/')) return folder + fileName;
  return folder + u'/' + fileName;
}

QString WithOutputExt(const QString& fileName, const QString& ext) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

bool LeavesRoomForName(const QString& folder, const QString& ext) {
  return CharacterCount(JoinOutputPath(folder, u'x' + ext)) <= OutputPathCapacity;
}

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString FitOutputPath(const QString& path) {
  if (CharacterCount(path) <= OutputPathCapacity) return path;
  return Compose(SplitName(path, QString()));
}

QString MakeUniqueOutputPath(platform::FileSystem& fs, const QString& path, const QString& ext) {
  NameParts parts = SplitName(path, ext);
  QString candidate = Compose(parts);
  while (Taken(fs, candidate)) {
    parts.marks += QStringLiteral("(new)");
    QThread::msleep(10);
    candidate = Compose(parts);
  }
  return candidate;
}

QString SourceDerivedOutputPath(platform::FileSystem& fs, const QString& folder, const QString& sourceName,
                                const QString& ext) {
  return MakeUniqueOutputPath(fs, JoinOutputPath(folder, WithOutputExt(sourceName, ext)), ext);
}

QString ResolveDestination(const QString& text, const QString& home, const QString& userDir) {
  if (text == u'~' || text == QStringLiteral("~/")) return home;
  if (text.startsWith(QStringLiteral("~/"))) return JoinOutputPath(home, text.mid(2));
  if (text.startsWith(u'/')) return text;
  return JoinOutputPath(userDir, text);
}

bool NamesExistingFolder(platform::FileSystem& fs, const QString& text, const QString& home, const QString& userDir) {
  if (text.isEmpty()) return false;
  return fs.folderExists(ResolveDestination(text, home, userDir));
}

QString EnsuredDestination(platform::FileSystem& fs, const QString& text, const QString& home, const QString& userDir) {
  if (NamesExistingFolder(fs, text, home, userDir)) return text;
  if (text.startsWith(DefaultDestination(home))) {
    fs.setCurrentFolder(home);
    fs.createFolder(text);
    if (fs.folderExists(text)) return text;
  }
  return userDir;
}

}  // namespace kiru::output
