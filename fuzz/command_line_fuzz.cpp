// The Windows-rules command-line splitter on any text, and the promise of
// QuoteArgument: every quoted argument splits back to exactly itself.
#include "fuzz/fuzz_input.h"
#include "platform/command_line.h"

using namespace kiru::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = kiru::fuzz::ToolText(data, size);
  SplitCommandLine(text);

  // The input's lines as the arguments of a tool command line.
  const QStringList arguments = text.split(u'\n');
  QString commandLine = QStringLiteral("zentrix");
  for (const QString& argument : arguments) commandLine += u' ' + QuoteArgument(argument);
  const QStringList split = SplitCommandLine(commandLine);
  kiru::fuzz::Require(split.size() == arguments.size() + 1 && split.mid(1) == arguments);
  return 0;
}
