/*
 * entries_ stays sorted without regard to case, so Add finds both its place and any duplicate by
 * binary search. Completion returns the first match in that order.
 */
#include "output/destination_history.h"

#include <QRegularExpression>
#include <algorithm>

namespace kiru::output {
namespace {

bool Less(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

void DestinationHistory::Add(const QString& folder) {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), folder, Less);
  // lower_bound stops at the first entry not less than folder, so a duplicate that differs only in
  // case can only sit there; "/Videos" is not added beside "/videos".
  if (at != entries_.end() && at->compare(folder, Qt::CaseInsensitive) == 0) return;
  entries_.insert(at, folder);
}

void DestinationHistory::AddLines(const QByteArray& fileContent) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  // An empty line names no folder, so it never becomes an entry.
  for (const QString& line : QString::fromUtf8(fileContent).split(lineEnd, Qt::SkipEmptyParts)) Add(line);
}

QByteArray DestinationHistory::FileContent() const {
  QByteArray bytes;
  for (const QString& entry : entries_) bytes += entry.toUtf8() + "\r\n";
  return bytes;
}

QString DestinationHistory::CompletionFor(const QString& prefix) const {
  if (prefix.isEmpty()) return QString();
  for (const QString& entry : entries_)
    if (entry.startsWith(prefix, Qt::CaseInsensitive) && Less(prefix, entry)) return entry;
  return QString();
}

}  // namespace kiru::output
