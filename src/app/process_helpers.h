// Ending the tools by name, the shutdown privilege, and reading a tool's pipe.
#pragma once

#include <QByteArray>
#include <QString>

namespace kiru {
namespace platform {
class Processes;
}

// Ends every process of our own program of this name in AppDir ("preview"),
// letters a-z compared without case, SIGTERM first and SIGKILL after a short
// grace period; the calling process too when it matches. True if the last
// matching process was ended; false when none matched.
bool KillProcessesByName(platform::Processes& processes, const QString& name);

// Linux needs no token adjustment before power calls: always succeeds.
bool EnablePrivilege(const QString& privilegeName, bool enable);

// A tool's output as text: UTF-8 with invalid bytes shown as replacement
// characters, ending before a zero byte.
QString ToolOutputText(QByteArray bytes);

// Everything waiting in the pipe, in order, as ToolOutputText. Never waits:
// with nothing waiting the text is empty.
QString ReadPipeText(platform::Processes& processes, int readEnd);

}  // namespace kiru
