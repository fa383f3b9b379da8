// Starting the tool programs, waiting for them, reading their pipes and
// ending the ones this program started.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiru::platform {

// A process identifier; 0 means "no process".
using ProcessId = int;

// Descriptor numbers are what the pipes are known by; -1 means "none".
inline constexpr int NoDescriptor = -1;

struct PipeEnds {
  int readEnd = NoDescriptor;
  int writeEnd = NoDescriptor;
};

// Which of our descriptors become the started program's standard input,
// output and error. NoDescriptor gives it /dev/null. Nothing else is
// inherited.
struct LaunchRecord {
  int standardInput = NoDescriptor;
  int standardOutput = NoDescriptor;
  int standardError = NoDescriptor;
};

enum class WaitResult { Exited, TimedOut, Failed };

class Processes {
 public:
  virtual ~Processes() = default;

  // A pipe kept open, both ends, until this service is destroyed. Both ends
  // are closed on exec; the read end does not block. {-1,-1} on failure.
  virtual PipeEnds createPipe() = 0;

  // Starts a program from one command-line text, split by the Windows
  // command-line rules and executed directly (never through a shell). The
  // first word is looked up in AppDir first, then in PATH. Returns 0 when the
  // program can't be started. Finished children are reaped by this service.
  virtual ProcessId start(const QString& commandLine, const LaunchRecord& launch) = 0;

  // Waits until the process ends or timeoutMs passes (negative: no limit).
  virtual WaitResult wait(ProcessId pid, int timeoutMs) = 0;
  virtual bool isRunning(ProcessId pid) = 0;
  // Exit code of an ended process started by this service (128 + signal
  // number when a signal ended it); nullopt while it runs or when unknown.
  virtual std::optional<int> exitCode(ProcessId pid) = 0;
  // Ends the process at once (SIGKILL). True when the signal was delivered.
  virtual bool kill(ProcessId pid) = 0;

  // Bytes waiting to be read from a pipe's read end (0 on error).
  virtual int bytesWaiting(int readEnd) = 0;
  // Reads the bytes waiting now, in order, without ever blocking.
  virtual QByteArray readWaiting(int readEnd) = 0;

  // Ends every process that this service started from a program of that
  // file name (letters a-z compared without case) and that still runs:
  // SIGTERM to all of them, then SIGKILL to any still there after a short
  // grace period, so a tool can clean up; then reaps them. A process that
  // this service did not start is never touched, whatever its program: a
  // user may run our tools from a shell beside the window. True if the last
  // one was ended; false when none ran or it could not be ended.
  virtual bool endStarted(const QString& name) = 0;
};

}  // namespace kiru::platform
