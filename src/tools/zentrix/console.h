// Everything the tool says goes through here: one line at a time on
// standard output, flushed at once, so the main window sees it as it comes.
// The tool never prints a file name, a path or metadata text: user text
// could hold a word the main window looks for.
#pragma once

#include <cstdio>
#include <string>

namespace kiru::zentrix {

// A run that cannot go on. The message holds one of the contract's failure
// words and says in plain words what went wrong.
struct Failure {
  std::string message;
};

void say(const std::string& line);

// printf-style text for lines and filter descriptions (at most 511 bytes).
std::string formatText(const char* pattern, auto... values) {
  char buf[512];
  std::snprintf(buf, sizeof buf, pattern, values...);
  return buf;
}

// Prints "Error: " + message.
void sayError(const std::string& message);

}  // namespace kiru::zentrix
