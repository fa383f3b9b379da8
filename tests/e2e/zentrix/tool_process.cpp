/*
 * Runs a program directly through posix_spawn with no shell, so argv[0] must be a path, since
 * posix_spawn does not search PATH. Standard input comes from /dev/null, and standard output and
 * error share one pipe. The parent reads that pipe until end of file or until the deadline, and
 * kills the child at the deadline. It then reaps the child with wait4, which also gives its CPU
 * time and peak resident size.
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

ProgramResult runProgram(const std::vector<std::string>& argv, int timeoutSeconds) {
  ProgramResult result;
  int fds[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies onto descriptors 1
  // and 2 do not carry that flag, so the child keeps those.
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const auto started = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never see end of file and every run would
  // last until the timeout.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buf[4096];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // Each poll waits at most one second, so the deadline is checked again; for example, with 2500
    // ms left it waits 1000. A poll timeout or error just loops.
    if (poll(&p, 1, int(std::min<long long>(left.count(), 1000))) <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    // Zero means every writer has closed the pipe, which normally happens when the child exits.
    if (n <= 0) break;
    result.output.append(buf, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  // This blocks until the child ends, including after the SIGKILL above, and reaps it.
  wait4(pid, &status, 0, &usage);
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.peakKib = usage.ru_maxrss;
  // A child ended by a signal, including a timed-out one, keeps exitCode at -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace kiru::test
