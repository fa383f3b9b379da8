#include "app/process_helpers.h"

#include "platform/processes.h"

namespace kiru {

bool KillProcessesByName(platform::Processes& processes, const QString& name) { return processes.killByName(name); }

QString ReadPipeText(platform::Processes& processes, int readEnd) {
  // The common case ten times a second: nothing new, one query, no read.
  if (processes.bytesWaiting(readEnd) <= 0) return {};
  QByteArray bytes = processes.readWaiting(readEnd);
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return QString::fromUtf8(bytes);
}

}  // namespace kiru
