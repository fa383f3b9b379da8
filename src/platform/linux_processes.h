// Processes on Linux: posix_spawn with chosen standard descriptors, pidfd
// based waiting and ending, reaping so no zombie stays.
#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/processes.h"
#include "platform/unique_fd.h"

class QSocketNotifier;

namespace kiru::platform {

class LinuxProcesses final : public Processes {
 public:
  // How long a tool being ended may take to clean up after SIGTERM (the
  // encoder removes its partial output) before SIGKILL ends it.
  static constexpr int DefaultKillGraceMs = 1000;

  // appDir is where a tool's bare name is looked up first.
  explicit LinuxProcesses(QString appDir, int killGraceMs = DefaultKillGraceMs);
  ~LinuxProcesses() override;
  LinuxProcesses(const LinuxProcesses&) = delete;
  LinuxProcesses& operator=(const LinuxProcesses&) = delete;

  PipeEnds createPipe() override;
  ProcessId start(const QString& commandLine, const LaunchRecord& launch) override;
  WaitResult wait(ProcessId pid, int timeoutMs) override;
  bool isRunning(ProcessId pid) override;
  std::optional<int> exitCode(ProcessId pid) override;
  bool kill(ProcessId pid) override;
  int bytesWaiting(int readEnd) override;
  QByteArray readWaiting(int readEnd) override;
  bool endStarted(const QString& name) override;

  // Starts arguments[0] (looked up like a command line's first word) with the
  // given arguments; the same inheritance and reaping rules as start().
  ProcessId startArguments(const QStringList& arguments, const LaunchRecord& launch);

  // Where a command's first word would be found: AppDir, then PATH. A word
  // holding a '/' is taken as it is. Empty when nothing executable is found.
  QString resolveProgram(const QString& word) const;

 private:
  struct Child {
    QString program;  // the resolved path it was started from
    UniqueFd pidfd;
    std::unique_ptr<QSocketNotifier> notifier;
  };

  void watchChild(ProcessId pid, const QString& program);
  bool reap(ProcessId pid);  // true when pid has ended and is reaped now
  void reapFinished();
  void recordExit(ProcessId pid, int status);

  QString appDir_;
  int killGraceMs_;
  std::vector<UniqueFd> pipeEnds_;
  std::map<ProcessId, Child> children_;
  std::map<ProcessId, int> exitCodes_;  // bounded: a few dozen at most
  QObject context_;                     // scopes deferred reaping to this object's life
};

}  // namespace kiru::platform
