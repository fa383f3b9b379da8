#include "platform/linux_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "tools/tool_contract.h"

extern char** environ;

namespace kiru::platform {

namespace {

// A probe writes its whole output before the window reads it, so the pipe
// gets room enough that a talkative tool never stalls on a full pipe.
constexpr int ToolPipeSize = 1 << 20;

// How long an ended process may take to disappear after SIGKILL.
constexpr int KillReapMs = 5000;

int openPidFd(ProcessId pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A signal by pidfd reaches the process the descriptor was opened on, never
// a later one that got its number.
bool sendSignal(int pidfd, int signal) { return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0; }

// Waits for a pidfd to become readable (the process ended).
bool waitPidFd(int pidfd, int timeoutMs) {
  pollfd p{pidfd, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int remaining = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      remaining = static_cast<int>(std::max<long long>(0, left.count()));
    }
    const int r = ::poll(&p, 1, remaining);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool isExecutableFile(const QByteArray& path) {
  struct stat st {};
  return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

// Letters a-z compared without case, every other character as it is.
bool sameNameAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'a' && x <= u'z') x = x - u'a' + u'A';
    if (y >= u'a' && y <= u'z') y = y - u'a' + u'A';
    if (x != y) return false;
  }
  return true;
}

}  // namespace

LinuxProcesses::LinuxProcesses(QString appDir, int killGraceMs)
    : appDir_(std::move(appDir)), killGraceMs_(killGraceMs) {}

LinuxProcesses::~LinuxProcesses() { reapFinished(); }

PipeEnds LinuxProcesses::createPipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  // Keep our ends clear of 0, 1 and 2 so placing them as a child's standard
  // descriptors never overwrites one another.
  UniqueFd readEnd(fds[0] < 3 ? ::fcntl(fds[0], F_DUPFD_CLOEXEC, 3) : fds[0]);
  UniqueFd writeEnd(fds[1] < 3 ? ::fcntl(fds[1], F_DUPFD_CLOEXEC, 3) : fds[1]);
  if (fds[0] < 3) ::close(fds[0]);
  if (fds[1] < 3) ::close(fds[1]);
  if (!readEnd.valid() || !writeEnd.valid()) return {};
  ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
  ::fcntl(writeEnd.get(), F_SETPIPE_SZ, ToolPipeSize);
  PipeEnds ends{readEnd.get(), writeEnd.get()};
  pipeEnds_.push_back(std::move(readEnd));
  pipeEnds_.push_back(std::move(writeEnd));
  return ends;
}

QString LinuxProcesses::resolveProgram(const QString& word) const {
  if (word.isEmpty()) return {};
  if (word.contains(u'/')) return isExecutableFile(QFile::encodeName(word)) ? word : QString();
  const QString inAppDir = joinPath(appDir_, word);
  if (!appDir_.isEmpty() && isExecutableFile(QFile::encodeName(inAppDir))) return inAppDir;
  QByteArray path = qgetenv("PATH");
  if (path.isEmpty()) path = "/usr/local/bin:/usr/bin:/bin";
  for (const QByteArray& dir : path.split(':')) {
    if (dir.isEmpty()) continue;
    const QString candidate = joinPath(QFile::decodeName(dir), word);
    if (isExecutableFile(QFile::encodeName(candidate))) return candidate;
  }
  return {};
}

ProcessId LinuxProcesses::start(const QString& commandLine, const LaunchRecord& launch) {
  return startArguments(SplitCommandLine(commandLine), launch);
}

ProcessId LinuxProcesses::startArguments(const QStringList& arguments, const LaunchRecord& launch) {
  reapFinished();
  if (arguments.isEmpty()) return 0;
  const QString program = resolveProgram(arguments.first());
  if (program.isEmpty()) return 0;

  std::vector<QByteArray> encoded;
  encoded.reserve(arguments.size());
  for (const QString& a : arguments) encoded.push_back(QFile::encodeName(a));
  std::vector<char*> argv;
  for (QByteArray& a : encoded) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int wanted[3] = {launch.standardInput, launch.standardOutput, launch.standardError};
  for (int target = 0; target < 3; ++target) {
    if (wanted[target] >= 0)
      posix_spawn_file_actions_adddup2(&actions, wanted[target], target);
    else
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_RDWR, 0);
  }
  // Only the three standard descriptors reach the tool.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Our tools (the programs beside this one) learn who started them, so one
  // whose starter ends before it asks to end with it does not run on.
  const QByteArray starterPrefix = QByteArray(tools::StarterVariable) + '=';
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry)
    if (!QByteArray::fromRawData(*entry, int(std::strlen(*entry))).startsWith(starterPrefix))
      environment.push_back(*entry);
  QByteArray starter = starterPrefix + QByteArray::number(::getpid());
  if (!appDir_.isEmpty() && program == joinPath(appDir_, arguments.first())) environment.push_back(starter.data());
  environment.push_back(nullptr);

  pid_t pid = 0;
  const QByteArray path = QFile::encodeName(program);
  const int rc = ::posix_spawn(&pid, path.constData(), &actions, &attr, argv.data(), environment.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 0;
  exitCodes_.erase(pid);
  watchChild(pid, program);
  return pid;
}

void LinuxProcesses::watchChild(ProcessId pid, const QString& program) {
  Child child;
  child.program = program;
  child.pidfd.reset(openPidFd(pid));
  if (child.pidfd.valid() && QCoreApplication::instance()) {
    // Reap as soon as the child ends, even if nobody asks about it again.
    child.notifier = std::make_unique<QSocketNotifier>(child.pidfd.get(), QSocketNotifier::Read);
    QObject::connect(child.notifier.get(), &QSocketNotifier::activated, &context_, [this, pid] {
      auto it = children_.find(pid);
      if (it != children_.end() && it->second.notifier) it->second.notifier->setEnabled(false);
      QTimer::singleShot(0, &context_, [this, pid] { reap(pid); });
    });
  }
  children_[pid] = std::move(child);
}

bool LinuxProcesses::reap(ProcessId pid) {
  auto it = children_.find(pid);
  if (it == children_.end()) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == 0) return false;
  if (r == pid) recordExit(pid, status);
  children_.erase(it);
  return true;
}

void LinuxProcesses::recordExit(ProcessId pid, int status) {
  constexpr std::size_t Kept = 64;
  if (exitCodes_.size() >= Kept) exitCodes_.erase(exitCodes_.begin());
  exitCodes_[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<int> LinuxProcesses::exitCode(ProcessId pid) {
  if (children_.count(pid)) reap(pid);
  auto it = exitCodes_.find(pid);
  if (it == exitCodes_.end()) return std::nullopt;
  return it->second;
}

void LinuxProcesses::reapFinished() {
  std::vector<ProcessId> pids;
  for (const auto& [pid, child] : children_) pids.push_back(pid);
  for (ProcessId pid : pids) reap(pid);
}

WaitResult LinuxProcesses::wait(ProcessId pid, int timeoutMs) {
  if (pid <= 0) return WaitResult::Failed;
  auto it = children_.find(pid);
  if (it != children_.end()) {
    if (reap(pid)) return WaitResult::Exited;
    if (it->second.pidfd.valid()) {
      if (!waitPidFd(it->second.pidfd.get(), timeoutMs)) return WaitResult::TimedOut;
      int status = 0;
      if (::waitpid(pid, &status, 0) == pid) recordExit(pid, status);
      children_.erase(pid);
      return WaitResult::Exited;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!reap(pid)) {
      if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return WaitResult::TimedOut;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WaitResult::Exited;
  }
  // Not ours: a pidfd still tells when it ends.
  UniqueFd pidfd(openPidFd(pid));
  if (!pidfd.valid()) return errno == ESRCH ? WaitResult::Exited : WaitResult::Failed;
  return waitPidFd(pidfd.get(), timeoutMs) ? WaitResult::Exited : WaitResult::TimedOut;
}

bool LinuxProcesses::isRunning(ProcessId pid) {
  if (pid <= 0) return false;
  if (children_.count(pid)) return !reap(pid);
  UniqueFd pidfd(openPidFd(pid));
  if (!pidfd.valid()) return false;
  return !waitPidFd(pidfd.get(), 0);
}

bool LinuxProcesses::kill(ProcessId pid) {
  if (pid <= 0) return false;
  if (::kill(pid, SIGKILL) != 0) return false;
  if (children_.count(pid)) wait(pid, KillReapMs);
  return true;
}

int LinuxProcesses::bytesWaiting(int readEnd) {
  int n = 0;
  if (readEnd < 0 || ::ioctl(readEnd, FIONREAD, &n) != 0) return 0;
  return n;
}

QByteArray LinuxProcesses::readWaiting(int readEnd) {
  const int waiting = bytesWaiting(readEnd);
  QByteArray data;
  if (waiting <= 0) return data;
  data.resize(waiting);
  qsizetype got = 0;
  // Only what FIONREAD reported is read, so a blocking descriptor never waits.
  while (got < waiting) {
    const ssize_t r = ::read(readEnd, data.data() + got, waiting - got);
    if (r > 0) {
      got += r;
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  data.truncate(got);
  return data;
}

bool LinuxProcesses::endStarted(const QString& name) {
  reapFinished();
  std::vector<ProcessId> ending;
  for (const auto& [pid, child] : children_) {
    if (!sameNameAsciiCase(QFileInfo(child.program).fileName(), name)) continue;
    // An unreaped child keeps its number, so a plain kill() is as safe as
    // the pidfd where the kernel gave none.
    if (child.pidfd.valid() ? sendSignal(child.pidfd.get(), SIGTERM) : ::kill(pid, SIGTERM) == 0) ending.push_back(pid);
  }
  // SIGTERM to all first, so they clean up side by side; whoever is still
  // there after the grace period gets SIGKILL.
  const auto graceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(killGraceMs_);
  bool result = false;
  for (ProcessId pid : ending) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(graceEnd - std::chrono::steady_clock::now());
    bool ended = wait(pid, static_cast<int>(std::max<long long>(0, left.count()))) == WaitResult::Exited;
    if (!ended && ::kill(pid, SIGKILL) == 0) ended = wait(pid, KillReapMs) == WaitResult::Exited;
    result = ended;
  }
  return result;
}

}  // namespace kiru::platform
