// What a drop from a file manager names: local files, and remote items
// (smb://, sftp://, ...) that the desktop may have mounted as a local folder.
#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>

namespace kiru::jobs {

// The local paths at which the desktop's mounts (gvfs, under mountRoot)
// would show a remote item, most likely first; empty for items of a kind
// that is never mounted there.
QStringList MountedPathsOf(const QUrl& url, const QString& mountRoot);

struct DroppedItem {
  QString path;     // the local path; empty when the item can't be reached
  QString refused;  // otherwise the item as the user knows it
};

// Local files as they are; remote items at the first of their mounted paths
// that exists; the rest refused. In drop order.
QList<DroppedItem> ResolveDroppedItems(const QList<QUrl>& urls, const QString& mountRoot,
                                       const std::function<bool(const QString&)>& exists);

}  // namespace kiru::jobs
