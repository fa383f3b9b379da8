/*
 * Joins and splits slash-separated paths; appDir is folderOf applied to executablePath.
 */
#include "platform/file_system.h"

namespace kiru::platform {

QString FileSystem::appDir() { return folderOf(executablePath()); }

QString joinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(u'/')) return folder + name;
  return folder + u'/' + name;
}

QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  // A bare name has no folder part, so it yields empty text.
  if (slash < 0) return {};
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

}  // namespace kiru::platform
