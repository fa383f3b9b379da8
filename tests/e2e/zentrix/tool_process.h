// Runs a program with an argument vector (no shell) and collects its
// standard output and error together, as the main window's pipe does.
#pragma once

#include <string>
#include <vector>

namespace kiru::test {

struct ProgramResult {
  int exitCode = -1;  // -1: killed or not started
  std::string output;
  bool timedOut = false;
  // What the run cost: wall time, user + system CPU time, peak resident size.
  double wallSeconds = 0, cpuSeconds = 0;
  long peakKib = 0;
};

ProgramResult runProgram(const std::vector<std::string>& argv, int timeoutSeconds = 180);

}  // namespace kiru::test
