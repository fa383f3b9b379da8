// The file a run writes. Until the run succeeds the file counts as partial
// and is removed on failure, on a signal, or when the run stalls.
#pragma once

#include <string>

namespace kiru::zentrix {

class OutputFile {
 public:
  // Checks that the path may be written: it is not the source, and an
  // existing file is replaced only with overwrite. Throws Failure.
  OutputFile(const std::string& path, const std::string& source, bool overwrite);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }
  // Called once the muxer has opened (and so created) the file.
  void created();
  // The run succeeded: keep the file.
  void keep();

 private:
  std::string path_;
  bool created_ = false;
  bool keep_ = false;
};

// Removes the current partial output, if any; safe inside a signal handler.
void removePartialOutput();

// Removes the partial output and ends the process on SIGTERM, SIGINT and
// SIGHUP; ignores SIGPIPE so a closed reader never kills a run half-way.
void installSignalHandlers();

}  // namespace kiru::zentrix
