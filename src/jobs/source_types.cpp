/*
 * Builds the Add dialog's filter from SourceTypes: each extension as a lower-case and an
 * upper-case pattern, followed by an all-files filter.
 */
#include "jobs/source_types.h"

namespace kiru::jobs {

QString SourceFileFilter() {
  QStringList patterns;
  for (const SourceType& type : SourceTypes) {
    const QString extension = QString::fromLatin1(type.extension);
    patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
  }
  return QStringLiteral("Video and audio files (") + patterns.join(u' ') + QStringLiteral(");;All Files (*)");
}

}  // namespace kiru::jobs
