// Runs a program with an argument vector (no shell) and collects its
// standard output and error together, as the main window's pipe does.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace kiru::test {

struct ProgramResult {
  int exitCode = -1;  // -1: killed or not started
  int signal = 0;     // the signal that ended it, if one did
  std::string output;
  bool timedOut = false;
  // What the run cost: wall time, user + system CPU time, peak resident size.
  double wallSeconds = 0, cpuSeconds = 0;
  long peakKib = 0;
};

// A program started and not yet waited for.
struct StartedProgram {
  pid_t pid = -1;
  int output = -1;  // read end of its standard output and error
  double startedAt = 0;
  std::string received;  // output read so far
};

// Starts a program with this environment plus extra "NAME=value" entries.
StartedProgram startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
// Reads its output until the text holds marker (true) or the output ends or
// timeoutSeconds pass (false).
bool readUntil(StartedProgram& program, const std::string& marker, int timeoutSeconds = 60);
// Collects its output until it ends (killing it after timeoutSeconds) and reaps it.
ProgramResult finishProgram(StartedProgram& program, int timeoutSeconds = 180);

ProgramResult runProgram(const std::vector<std::string>& argv, int timeoutSeconds = 180,
                         const std::vector<std::string>& extraEnv = {});

// A program started as the child of the stand-in parent (stand_in_parent),
// which tests kill to see how the program takes its starter's sudden end.
struct StartedChild {
  StartedProgram parent;
  pid_t child = -1;  // -1 when the stand-in did not tell it
};
StartedChild startUnderStandInParent(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& extraEnv = {});

}  // namespace kiru::test
