// Reading a tool's pipe.
#pragma once

#include <QByteArray>
#include <QString>

namespace kiru {
namespace platform {
class Processes;
}

// A tool's output as text: UTF-8 with invalid bytes shown as replacement
// characters, ending before a zero byte.
QString ToolOutputText(QByteArray bytes);

// Everything waiting in the pipe, in order, as ToolOutputText. Never waits:
// with nothing waiting the text is empty.
QString ReadPipeText(platform::Processes& processes, int readEnd);

}  // namespace kiru
