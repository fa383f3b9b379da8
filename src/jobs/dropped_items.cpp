/*
 * Turns the URLs of a drop into local paths. Local files pass through as they are. smb, sftp, ftp,
 * dav and davs URLs are mapped to the folder names used under the mount root, and the first
 * candidate that the exists callback confirms is taken. Anything else is kept as its display text,
 * with any password removed, so that it can be refused.
 */
#include "jobs/dropped_items.h"

#include <algorithm>

namespace kiru::jobs {

namespace {

// A mount's folder name: its type, then its keys in alphabetical order.
QString MountName(const QString& type, QList<std::pair<QString, QString>> keys) {
  // Keys are sorted and empty values are left out, e.g. type "smb-share" with server "nas" and
  // share "media" gives "smb-share:server=nas,share=media"; values are percent-encoded.
  std::sort(keys.begin(), keys.end());
  QStringList parts;
  for (const auto& [key, value] : keys)
    if (!value.isEmpty()) parts << key + u'=' + QString::fromUtf8(QUrl::toPercentEncoding(value));
  return type + u':' + parts.join(u',');
}

}  // namespace

QStringList MountedPathsOf(const QUrl& url, const QString& mountRoot) {
  const QString scheme = url.scheme().toLower();
  const QString host = url.host();
  const QString user = url.userName();
  // An unset port (-1) or 0 leaves the port key out of the name.
  const QString port = url.port() > 0 ? QString::number(url.port()) : QString();
  QString path = url.path();
  if (host.isEmpty() || mountRoot.isEmpty()) return {};

  QStringList names;
  if (scheme == QLatin1String("smb")) {
    // smb://server/share/rest: the share is part of the mount.
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return {};
    const QString share = segments.first().toLower();
    // The path keeps only what follows the share: "/media/film.mkv" with share "media" becomes
    // "/film.mkv".
    path = path.mid(path.indexOf(segments.first()) + segments.first().size());
    const QString server = host.toLower();
    // The name that includes the user comes first, as the more specific mount.
    if (!user.isEmpty())
      names << MountName(QStringLiteral("smb-share"), {{"server", server}, {"share", share}, {"user", user}});
    names << MountName(QStringLiteral("smb-share"), {{"server", server}, {"share", share}});
  } else if (scheme == QLatin1String("sftp") || scheme == QLatin1String("ftp") || scheme == QLatin1String("dav") ||
             scheme == QLatin1String("davs")) {
    const bool dav = scheme.startsWith(QLatin1String("dav"));
    const QString type = dav ? QStringLiteral("dav") : scheme;
    // davs adds ssl=true; for every other scheme the empty value drops the ssl key.
    const QString ssl = scheme == QLatin1String("davs") ? QStringLiteral("true") : QString();
    if (!user.isEmpty()) names << MountName(type, {{"host", host}, {"port", port}, {"ssl", ssl}, {"user", user}});
    names << MountName(type, {{"host", host}, {"port", port}, {"ssl", ssl}});
  } else {
    return {};
  }
  QStringList paths;
  for (const QString& name : names) paths << mountRoot + u'/' + name + path;
  return paths;
}

QList<DroppedItem> ResolveDroppedItems(const QList<QUrl>& urls, const QString& mountRoot,
                                       const std::function<bool(const QString&)>& exists) {
  QList<DroppedItem> items;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) {
      items.append({url.toLocalFile(), {}});
      continue;
    }
    const QStringList candidates = MountedPathsOf(url, mountRoot);
    const auto found = std::find_if(candidates.begin(), candidates.end(), exists);
    if (found != candidates.end())
      items.append({*found, {}});
    else
      items.append({{}, url.toDisplayString(QUrl::RemovePassword)});
  }
  return items;
}

}  // namespace kiru::jobs
