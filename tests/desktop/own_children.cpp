#include "desktop/own_children.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiru::test {

namespace {

// The parent's id from /proc/PID/stat; the name in parentheses may hold
// blanks and parentheses, so the fields are counted from the last ')'.
long ParentOf(const QString& pid) {
  QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 1 ? fields[1].toLong() : -1;
}

}  // namespace

QList<long> ChildrenRunning(const QString& executable) {
  const QString wanted = QFileInfo(executable).canonicalFilePath();
  QList<long> children;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (pid.toLong() <= 0 || ParentOf(pid) != getpid()) continue;
    if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).canonicalFilePath() == wanted)
      children << pid.toLong();
  }
  return children;
}

}  // namespace kiru::test
