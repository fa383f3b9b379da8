// Scriptable stand-in for the process service. Every start is recorded
// (command line, launch record); a scripted tool writes its output in chunks
// to the pipe its launch record names, one chunk each time the pipe is asked
// how much is waiting, and all that is left when it is waited for.
#pragma once

#include <QByteArrayList>
#include <QStringList>
#include <deque>
#include <map>
#include <vector>

#include "platform/processes.h"

namespace kiru::fakes {

class FakeProcesses : public platform::Processes {
 public:
  struct Start {
    QString commandLine;
    platform::LaunchRecord launch;
    platform::ProcessId pid = 0;
  };

  struct Script {
    QString match;          // a start whose command line contains this
    QByteArrayList chunks;  // written to its standard output, in order
    int exitCode = 0;
    bool endsAfterOutput = true;  // false: runs until killed or finish()
    bool fails = false;           // the start itself fails
  };

  platform::PipeEnds createPipe() override;
  platform::ProcessId start(const QString& commandLine, const platform::LaunchRecord& launch) override;
  platform::WaitResult wait(platform::ProcessId pid, int timeoutMs) override;
  bool isRunning(platform::ProcessId pid) override;
  std::optional<int> exitCode(platform::ProcessId pid) override;
  bool kill(platform::ProcessId pid) override;
  int bytesWaiting(int readEnd) override;
  QByteArray readWaiting(int readEnd) override;
  bool endStarted(const QString& name) override;

  // The next start whose command line contains script.match follows it.
  void script(Script s) { scripts.push_back(std::move(s)); }
  // Puts bytes into a pipe at once (by either end's number).
  void write(int pipeEnd, const QByteArray& bytes);
  // Ends a running process now, delivering what it has not written yet.
  void finish(platform::ProcessId pid, int exitCode = 0);

  std::vector<Start> starts;
  QStringList killedNames;  // endStarted() arguments in order
  std::vector<platform::ProcessId> killedPids;
  std::deque<Script> scripts;

 private:
  struct Running {
    QString executable;
    std::deque<QByteArray> pending;
    int outputEnd = platform::NoDescriptor;
    bool endsAfterOutput = true;
    int exitCode = 0;
  };

  int readEndOf(int pipeEnd) const;
  void deliverAll(platform::ProcessId pid);

  int nextDescriptor_ = 1000;
  platform::ProcessId nextPid_ = 5000;
  std::map<int, int> writeToRead_;     // write end -> read end
  std::map<int, QByteArray> buffers_;  // read end -> waiting bytes
  std::map<platform::ProcessId, Running> running_;
  std::map<platform::ProcessId, int> exited_;
};

}  // namespace kiru::fakes
