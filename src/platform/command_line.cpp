/*
 * Converts between a command-line text and its arguments under Windows quoting rules.
 * SplitCommandLine reads the program name with grouping quotes only, then each further word with
 * the backslash and quote rules; QuoteArgument writes one argument so the splitter returns it
 * unchanged.
 */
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
        // Three backslashes before a quote give 3/2 = 1 backslash and, the count being odd, a
        // literal quote that is consumed; two give one backslash and leave the quote to the
        // grouping branch.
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
    // A word that was only "" is still added, as an empty argument.
    words << word;
  }
  return words;
}

QString QuoteArgument(const QString& argument) {
  QString quoted = QStringLiteral("\"");
  qsizetype slashes = 0;
  for (const QChar c : argument) {
    if (c == u'\\') {
      ++slashes;
    } else if (c == u'"') {
      // The backslashes already written before a literal quote are doubled
      // and the quote is escaped.
      quoted += QString(slashes + 1, u'\\');
      slashes = 0;
    } else {
      slashes = 0;
    }
    quoted += c;
  }
  // Backslashes before the closing quote would otherwise escape it.
  quoted += QString(slashes, u'\\');
  quoted += u'"';
  return quoted;
}

}  // namespace kiru::platform
