/*
 * Runs child programs for tests, with stdout and stderr merged into one pipe and stdin read from
 * /dev/null. startProgram spawns the child and keeps its pid and the pipe's read end. readUntil
 * may then read until a marker appears, keeping what it read in received. finishProgram must come
 * last: it reads to end of output or to a deadline, reaps the child, and collects times, peak
 * memory and exit status. runProgram chains start and finish, and startUnderStandInParent runs a
 * program under stand_in_parent and learns the child's pid from its first line.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

extern char** environ;

namespace kiru::test {

namespace {

// Steady-clock seconds, used only for differences.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

StartedProgram startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  StartedProgram program;
  int fds[2];
  // The pipe is close-on-exec, so the child keeps only the copies that dup2 places on fds 1 and 2.
  if (pipe2(fds, O_CLOEXEC) != 0) return program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  // The child gets the parent's environment with extraEnv appended after it.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const std::string& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  program.startedAt = now();
  // posix_spawn does no PATH search, so args[0] must be a path to the executable.
  const int spawned = posix_spawn(&program.pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed, or the read end would never see end of file after the
  // child and its descendants exit.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    program.pid = -1;
    return program;
  }
  program.output = fds[0];
  return program;
}

bool readUntil(StartedProgram& program, const std::string& marker, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buf[4096];
  // Bytes read past the marker stay in received, so finishProgram's output begins with them.
  while (program.received.find(marker) == std::string::npos) {
    pollfd p{program.output, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Polls in 100 ms steps so the deadline is rechecked. End of file or a read error returns
    // false.
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(program.output, buf, sizeof buf);
    if (n <= 0) return false;
    program.received.append(buf, size_t(n));
  }
  return true;
}

ProgramResult finishProgram(StartedProgram& program, int timeoutSeconds) {
  ProgramResult result;
  if (program.pid <= 0) return result;
  result.output = std::move(program.received);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buf[4096];
  for (;;) {
    pollfd p{program.output, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(program.pid, SIGKILL);
      break;
    }
    // Waits at most a second, or less near the deadline. The loop ends on end of file, or on
    // timeout after SIGKILL with timedOut set.
    if (poll(&p, 1, int(std::min<long long>(left.count(), 1000))) <= 0) continue;
    const ssize_t n = read(program.output, buf, sizeof buf);
    if (n <= 0) break;
    result.output.append(buf, size_t(n));
  }
  close(program.output);
  int status = 0;
  rusage usage{};
  // Blocks until the child exits and collects its resource usage. peakKib is the maximum resident
  // size, which Linux reports in kibibytes.
  wait4(program.pid, &status, 0, &usage);
  program.pid = -1;
  result.wallSeconds = now() - program.startedAt;
  result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.peakKib = usage.ru_maxrss;
  // Only one of exitCode and signal is set; the other keeps its default.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ProgramResult runProgram(const std::vector<std::string>& argv, int timeoutSeconds,
                         const std::vector<std::string>& extraEnv) {
  StartedProgram program = startProgram(argv, extraEnv);
  return finishProgram(program, timeoutSeconds);
}

StartedChild startUnderStandInParent(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> withParent = {KIRU_TEST_BIN "/stand_in_parent"};
  withParent.insert(withParent.end(), argv.begin(), argv.end());
  StartedChild started{startProgram(withParent, extraEnv)};
  // Its first line is "child=PID".
  if (!readUntil(started.parent, "\n")) return started;
  const size_t at = started.parent.received.find("child=");
  // stoi reads the digits after "child=" and stops at the newline.
  if (at != std::string::npos) started.child = std::stoi(started.parent.received.substr(at + 6));
  return started;
}

}  // namespace kiru::test
