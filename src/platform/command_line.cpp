#include "platform/command_line.h"

namespace kiru::platform {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

QStringList SplitCommandLine(const QString& commandLine) {
  QStringList words;
  const qsizetype n = commandLine.size();
  qsizetype i = 0;
  while (i < n && isBlank(commandLine[i])) ++i;
  if (i >= n) return words;

  // The program name: quotes group, nothing is escaped.
  QString program;
  bool quotedName = false;
  while (i < n && (quotedName || !isBlank(commandLine[i]))) {
    if (commandLine[i] == u'"')
      quotedName = !quotedName;
    else
      program += commandLine[i];
    ++i;
  }
  words << program;

  for (;;) {
    while (i < n && isBlank(commandLine[i])) ++i;
    if (i >= n) break;
    QString word;
    bool quoted = false;
    while (i < n && (quoted || !isBlank(commandLine[i]))) {
      const QChar c = commandLine[i];
      if (c == u'\\') {
        qsizetype slashes = 0;
        while (i < n && commandLine[i] == u'\\') {
          ++slashes;
          ++i;
        }
        if (i < n && commandLine[i] == u'"') {
          word += QString(slashes / 2, u'\\');
          if (slashes % 2 == 1) {
            word += u'"';
            ++i;
          }
        } else {
          word += QString(slashes, u'\\');
        }
      } else if (c == u'"') {
        if (quoted && i + 1 < n && commandLine[i + 1] == u'"') {
          word += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += c;
        ++i;
      }
    }
    words << word;
  }
  return words;
}

}  // namespace kiru::platform
