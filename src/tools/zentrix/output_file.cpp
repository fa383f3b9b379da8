#include "output_file.h"

#include "console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace kiru::zentrix {

namespace {

// The partial output's path for the signal handler: a fixed buffer, since
// a handler may not allocate.
char partialPath[4096];
std::atomic<bool> partialSet{false};

void onSignal(int) {
  removePartialOutput();
  _exit(1);
}

}  // namespace

void removePartialOutput() {
  if (partialSet.exchange(false)) ::unlink(partialPath);
}

void installSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);  // a file size limit then fails the write instead of killing the run
}

OutputFile::OutputFile(const std::string& path, const std::string& source, bool overwrite) : path_(path) {
  if (path.empty() || path.size() >= sizeof partialPath)
    throw Failure{"Could not write the output: the name is not usable"};
  struct stat out {
  }, in{};
  if (::stat(path.c_str(), &out) == 0) {
    if (S_ISDIR(out.st_mode)) throw Failure{"Could not write the output: a folder has that name"};
    // Never write into (and later remove) a device or a pipe.
    if (!S_ISREG(out.st_mode)) throw Failure{"Could not write the output: it is not a regular file"};
    if (::stat(source.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      throw Failure{"Could not write the output: it would replace the source"};
    if (!overwrite) throw Failure{"Could not write the output: the file exists already"};
  }
}

void OutputFile::created() {
  std::memcpy(partialPath, path_.c_str(), path_.size() + 1);
  partialSet = true;
  created_ = true;
}

void OutputFile::keep() {
  keep_ = true;
  partialSet = false;
}

OutputFile::~OutputFile() {
  if (created_ && !keep_) removePartialOutput();
}

}  // namespace kiru::zentrix
