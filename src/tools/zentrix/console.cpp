/*
 * Writes each line to standard output and flushes it; errors get an "Error: " prefix.
 */
#include "console.h"

#include <cstdio>

namespace kiru::zentrix {

void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void sayError(const std::string& message) { say("Error: " + message); }

}  // namespace kiru::zentrix
