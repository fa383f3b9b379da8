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

// How many pictures the player has shown since the last note in its trace
// (a pause key taken, say).
inline int PicturesSinceLastNote(const QString& tracePath) {
  QFile trace(tracePath);
  int pictures = 0;
  if (!trace.open(QIODevice::ReadOnly)) return pictures;
  while (!trace.atEnd()) {
    const QByteArray line = trace.readLine();
    if (line.startsWith("note ")) pictures = 0;
    if (line.startsWith("picture ")) ++pictures;
  }
  return pictures;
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
  // Where the next start's standard error goes (the main window gives the
  // player none, so by default nowhere), for a test that reads what it said.
  void setErrorFile(const QString& path) { errorFile_ = path; }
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
  QString errorFile_;
  pid_t pid_ = 0;
  int status_ = 0;
  bool reaped_ = false;
};

}  // namespace kiru::test
