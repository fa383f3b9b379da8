// A real `preview` started for a test (posix_spawn, no shell), killed and
// reaped when the test is done with it.
#pragma once

#include <sys/types.h>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QStringList>

namespace kiru::test {

// How long a player may take to tear itself down after Q or the end of its
// panel: a bound, not a timing, patient enough for a loaded machine.
inline constexpr int PlayerTeardownMs = 10000;

// The pause keys the player took, in order ("paused" / "playing"), as its
// trace file (KIRU_PREVIEW_TRACE) notes them.
inline QByteArrayList PauseNotes(const QString& tracePath) {
  QFile trace(tracePath);
  QByteArrayList notes;
  if (!trace.open(QIODevice::ReadOnly)) return notes;
  while (!trace.atEnd()) {
    const QByteArrayList f = trace.readLine().simplified().split(' ');
    if (f.value(0) == "note" && (f.value(2) == "paused" || f.value(2) == "playing")) notes << f.value(2);
  }
  return notes;
}

class PlayerProcess {
 public:
  PlayerProcess() = default;
  ~PlayerProcess() { kill(); }
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  // Starts build/bin/preview with these arguments; extra environment
  // entries are "NAME=value". False when the start failed.
  bool start(const QStringList& args, const QStringList& environment = {});
  // The usual command line: guard token, -ss, the fixed size, -parent when
  // a window to play inside is given, the source.
  bool play(const QString& source, int startSecond = 0, const QStringList& environment = {}, unsigned long parent = 0);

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
