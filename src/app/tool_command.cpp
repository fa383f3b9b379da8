/*
 * Turns the tools' ASCII contract words into Qt text and builds the start of tool command lines:
 * program file, guard token, then encoder options.
 */
#include "app/tool_command.h"

#include <QFile>

#include "platform/command_line.h"
#include "platform/tool_file_name.h"
#include "tools/tool_contract.h"

namespace kiru {

QString Latin1Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToolFileName(std::string_view tool) { return platform::toolFileName(Latin1Text(tool)); }

QString OptionWord(tools::EncoderOption option) { return Latin1Text(tools::OptionName(option)); }

QString OptionWord(tools::PlayerOption option) { return Latin1Text(tools::OptionName(option)); }

QString ToolHead(std::string_view tool) { return ToolFileName(tool) + u' ' + Latin1Text(tools::GuardToken); }

QString EncoderHead(const QString& source, bool replaceOutput) {
  using tools::EncoderOption;
  QString head = ToolHead(tools::EncoderName);
  // The overwrite option, when asked for, comes before the input option.
  if (replaceOutput) head += u' ' + OptionWord(EncoderOption::Overwrite);
  return head + u' ' + OptionWord(EncoderOption::Input) + u' ' + platform::QuoteArgument(source);
}

QString EncoderPartialPath(const QString& output) {
  // The path goes to the tools' own rule as local file-name bytes and comes back, so both sides
  // derive the partial name from the same bytes.
  return QFile::decodeName(QByteArray::fromStdString(tools::PartialPathFor(QFile::encodeName(output).toStdString())));
}

}  // namespace kiru
