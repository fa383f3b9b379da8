#include "output/destination_history.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace kiru::output {
namespace {

bool Less(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

void DestinationHistory::Add(const QString& folder) {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), folder, Less);
  if (at != entries_.end() && at->compare(folder, Qt::CaseInsensitive) == 0) return;
  entries_.insert(at, folder);
}

bool DestinationHistory::LoadFrom(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return !f.exists();
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  // An empty line names no folder, so it never becomes an entry.
  for (const QString& line : QString::fromUtf8(f.readAll()).split(lineEnd, Qt::SkipEmptyParts)) Add(line);
  return true;
}

bool DestinationHistory::SaveTo(const QString& file) const {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  for (const QString& entry : entries_) bytes += entry.toUtf8() + "\r\n";
  if (out.write(bytes) != bytes.size()) return false;
  return out.commit();
}

QString DestinationHistory::CompletionFor(const QString& prefix) const {
  if (prefix.isEmpty()) return QString();
  for (const QString& entry : entries_)
    if (entry.startsWith(prefix, Qt::CaseInsensitive) && Less(prefix, entry)) return entry;
  return QString();
}

}  // namespace kiru::output
