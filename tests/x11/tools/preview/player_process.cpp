/*
 * Starts the player binary directly with posix_spawn and follows it by pid until it is reaped.
 * start builds argv and an environment of this process's entries plus the extra ones, sends
 * standard input and output to /dev/null and standard error to the chosen file; play builds the
 * usual command line and hands it to start. running polls without blocking and keeps the status
 * once reaped, so waitForExit and kill read that stored status instead of waiting again.
 */
#include "x11/tools/preview/player_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <vector>

#include "tools/tool_contract.h"

extern char** environ;

namespace kiru::test {

bool PlayerProcess::start(const QStringList& args, const QStringList& environment) {
  const QByteArray program = QByteArray(KIRU_APPDIR) + "/" + tools::PlayerName.data();
  std::vector<QByteArray> argBytes{program};
  for (const QString& a : args) argBytes.push_back(a.toUtf8());
  std::vector<char*> argv;
  // argv points into the buffers of argBytes, so argBytes must stay alive until the spawn.
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<QByteArray> envBytes;
  for (char** e = environ; *e; ++e) envBytes.emplace_back(*e);
  for (const QString& e : environment) envBytes.push_back(e.toUtf8());
  std::vector<char*> envp;
  for (QByteArray& e : envBytes) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The main window starts the player without standard handles.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray errors = errorFile_.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errorFile_);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Each start truncates the error file, creating it with mode 0600 when absent.
  posix_spawn_file_actions_addopen(&actions, 2, errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int rc = posix_spawn(&pid_, program.constData(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  reaped_ = false;
  // A failed spawn leaves pid 0, so running is false and kill does nothing.
  if (rc != 0) pid_ = 0;
  return rc == 0;
}

bool PlayerProcess::play(const QString& source, int startSecond, const QStringList& environment, unsigned long parent) {
  QStringList args = {QString::fromLatin1(tools::GuardToken.data(), tools::GuardToken.size()),
                      "-ss",
                      QString::number(startSecond),
                      "-x",
                      "320",
                      "-y",
                      "240"};
  if (parent != 0) args << "-parent" << QString::number(parent);
  return start(args << source, environment);
}

bool PlayerProcess::running() {
  if (!pid_ || reaped_) return false;
  // WNOHANG returns 0 while the player still runs, leaving reaped_ false.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

int PlayerProcess::waitForExit(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (running()) {
    if (timer.elapsed() > timeoutMs) return -1;
    QThread::msleep(5);
  }
  // A timeout and a death by signal both give -1.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void PlayerProcess::kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  // The blocking wait after SIGKILL leaves no zombie behind.
  waitpid(pid_, &status_, 0);
  reaped_ = true;
}

}  // namespace kiru::test
