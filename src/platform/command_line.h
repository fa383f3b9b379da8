// Splitting one command-line text into a program's arguments by the rules a
// Windows program uses, so tool command lines keep their meaning here.
#pragma once

#include <QString>
#include <QStringList>

namespace kiru::platform {

// In the first word (the program) quotes group and nothing is escaped, so a
// Windows-style path keeps its backslashes. The other words are
// separated by blanks and tabs; quotes group, 2n backslashes before a quote
// give n backslashes and a grouping quote, 2n+1 give n backslashes and a
// literal quote, "" inside quotes gives a literal quote, other backslashes
// are literal, and "" alone is an empty argument. Nothing else is special.
QStringList SplitCommandLine(const QString& commandLine);

// The argument in double quotes, written so that SplitCommandLine gives it
// back unchanged: a quote or backslash inside a user's file name must not
// end the argument early or add arguments to a tool's command line. Text
// without quotes and without trailing backslashes comes out as
// '"' + text + '"'.
QString QuoteArgument(const QString& argument);

}  // namespace kiru::platform
