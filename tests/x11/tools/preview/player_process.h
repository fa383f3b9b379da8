// A real `preview` started for a test (posix_spawn, no shell), killed and
// reaped when the test is done with it.
#pragma once

#include <sys/types.h>
#include <QString>
#include <QStringList>

namespace kiru::test {

class PlayerProcess {
 public:
  PlayerProcess() = default;
  ~PlayerProcess() { kill(); }
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  // Starts build/bin/preview with these arguments; extra environment
  // entries are "NAME=value". False when the start failed.
  bool start(const QStringList& args, const QStringList& environment = {});
  // The usual command line: guard token, -ss, the fixed size, the source.
  bool play(const QString& source, int startSecond = 0, const QStringList& environment = {});

  pid_t pid() const { return pid_; }
  bool running();
  // Waits (polling) until the process has ended; its exit code, or -1 when it
  // still runs after timeoutMs or ended by a signal.
  int waitForExit(int timeoutMs);
  void kill();

 private:
  pid_t pid_ = 0;
  int status_ = 0;
  bool reaped_ = false;
};

}  // namespace kiru::test
