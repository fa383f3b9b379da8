// Shared set-up of the encoder tool's end-to-end tests: a scratch folder,
// fixtures made by mediagen on first use, and runs of the real tool.
#pragma once

#include <string>
#include <vector>

#include "tool_process.h"

namespace kiru::test {

// A scratch folder for this test program, removed at exit.
const std::string& workDir();
// workDir() + "/" + name.
std::string workPath(const std::string& name);

// A clip made by mediagen with these options, made once per name.
std::string fixture(const std::string& name, const std::vector<std::string>& mediagenOptions = {});

// The zentrix command line with the guard token and these arguments.
std::vector<std::string> zentrixCommand(const std::vector<std::string>& args);
// Runs zentrix with the guard token and these arguments.
ProgramResult zentrix(const std::vector<std::string>& args);

// Where the tool writes an output until it is complete: a hidden file
// beside it, named after it.
std::string partialOf(const std::string& output);

// The words of the main window's conversion line for the reference
// profile ("dEdo MPEG-4 320x240 (*.mp4)"), from the source to the output.
std::vector<std::string> referenceJob(const std::string& source, const std::string& output,
                                      const std::string& length = "00:00:10");

bool holdsFailureWord(const std::string& output);
bool holdsProbeRejection(const std::string& output);

// A tmpfs of that many KiB (read-only when asked) for full and read-only
// destinations; empty when this machine does not let us mount.
class ScratchMount {
 public:
  ScratchMount(int kib, bool readOnly);
  ~ScratchMount();
  const std::string& path() const { return path_; }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace kiru::test
