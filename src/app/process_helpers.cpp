#include "app/process_helpers.h"

#include "platform/processes.h"

namespace kiru {

QString ToolOutputText(QByteArray bytes) {
  if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
  return QString::fromUtf8(bytes);
}

QString ReadPipeText(platform::Processes& processes, int readEnd) {
  // The common case ten times a second: nothing new, one query, no read.
  if (processes.bytesWaiting(readEnd) <= 0) return {};
  return ToolOutputText(processes.readWaiting(readEnd));
}

}  // namespace kiru
