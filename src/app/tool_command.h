// The words the main program shares with its tool programs, as Qt texts, and
// the start of every tool command line.
#pragma once

#include <QString>
#include <string_view>

#include "tools/tool_options.h"

namespace kiru {

// A word of the tools' contract (plain ASCII) as text.
QString Latin1Text(std::string_view text);

// The program file of a tool on this system ("zentrix", "preview"): what a
// command line starts with and what ending the started tools looks for.
QString ToolFileName(std::string_view tool);

// An option's name as the tool reads it ("-ss").
QString OptionWord(tools::EncoderOption option);
QString OptionWord(tools::PlayerOption option);

// Program and guard token: "preview kdv".
QString ToolHead(std::string_view tool);

// The start of the encoder's conversion, probe and snapshot lines:
// `zentrix kdv -y -i "<source>"`, without "-y" when an existing output must
// be kept.
QString EncoderHead(const QString& source, bool replaceOutput);

// The hidden partial file the encoder writes for this output path until the
// output is complete.
QString EncoderPartialPath(const QString& output);

}  // namespace kiru
