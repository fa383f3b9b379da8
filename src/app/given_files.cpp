#include "app/given_files.h"

#include <QDir>
#include <QUrl>

namespace kiru {

QStringList GivenFiles(const QStringList& arguments, const QString& currentFolder) {
  QStringList files;
  const QDir base(currentFolder);
  for (const QString& argument : arguments) {
    if (argument.isEmpty()) continue;
    const QUrl url(argument);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    files << QDir::cleanPath(base.absoluteFilePath(path));
  }
  return files;
}

}  // namespace kiru
