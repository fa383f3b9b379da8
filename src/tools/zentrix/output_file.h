// The file a run writes. The run writes a partial file beside the output
// (tools::PartialPathFor) and renames it to the output's name only once
// it is complete, so a run that is killed outright never leaves a broken file
// under the real name. The partial file is removed on failure, on a signal,
// when the run stalls, and by the next run for the same output when a killed
// run left it behind.
#pragma once

#include <string>

namespace kiru::zentrix {

class OutputFile {
 public:
  // Checks that the path may be written: it is not the source, and an
  // existing file is replaced only with overwrite. Then takes the partial
  // file (clearing one that a killed run left). Throws Failure.
  OutputFile(const std::string& path, const std::string& source, bool overwrite);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where the run writes until it is complete.
  const std::string& writingPath() const { return partial_; }
  // The run succeeded and the file is closed: give it the output's name.
  // Throws Failure (the partial file is then removed).
  void keep();

 private:
  std::string path_, partial_;
  bool overwrite_ = false;
  int lock_ = -1;  // holds a lock on the partial file while this run owns it
  bool kept_ = false;
};

// Plain words for a write error, naming a full disk.
std::string writeProblem(int err);

// Removes the current partial output, if any; safe inside a signal handler.
void removePartialOutput();

// Removes the partial output and ends the process on SIGTERM, SIGINT and
// SIGHUP; ignores SIGPIPE so a closed reader never kills a run half-way.
void installSignalHandlers();

}  // namespace kiru::zentrix
