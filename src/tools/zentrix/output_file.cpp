#include "output_file.h"

#include "console.h"
#include "tools/tool_contract.h"

extern "C" {
#include <libavutil/error.h>
}

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string writeProblem(int err) {
  if (err == AVERROR(ENOSPC) || err == AVERROR(EDQUOT)) return "Could not write the output: the disk is full";
  if (err == AVERROR(EFBIG)) return "Could not write the output: the file grew too large for the destination";
  if (err == AVERROR(EACCES) || err == AVERROR(EPERM)) return "Could not write the output: permission denied";
  if (err == AVERROR(EROFS)) return "Could not write the output: the destination is read-only";
  if (err == AVERROR(ENOENT) || err == AVERROR(ENOTDIR)) return "Could not write the output: the folder does not exist";
  if (err == AVERROR(EISDIR)) return "Could not write the output: a folder has that name";
  return "Could not write the output";
}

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

OutputFile::OutputFile(const std::string& path, const std::string& source, bool overwrite)
    : path_(path), partial_(tools::PartialPathFor(path)), overwrite_(overwrite) {
  if (path.empty() || path.back() == '/' || partial_.size() >= sizeof partialPath)
    throw Failure{"Could not write the output: the name is not usable"};
  struct stat out {
  }, in{};
  if (::stat(path.c_str(), &out) == 0) {
    if (S_ISDIR(out.st_mode)) throw Failure{"Could not write the output: a folder has that name"};
    // Never write into (and later replace) a device or a pipe.
    if (!S_ISREG(out.st_mode)) throw Failure{"Could not write the output: it is not a regular file"};
    if (::stat(source.c_str(), &in) == 0 && sameFile(in, out))
      throw Failure{"Could not write the output: it would replace the source"};
    if (!overwrite) throw Failure{"Could not write the output: the file exists already"};
  }
  // Known to the signal handler before it exists, so a stop that comes while
  // it is being made still removes it.
  std::memcpy(partialPath, partial_.c_str(), partial_.size() + 1);
  partialSet = true;
  // Take the partial file. The lock tells a live run's file from one that a
  // killed run left (the kernel drops the lock with its owner); the check of
  // the name afterwards makes sure the locked file is still the one there.
  auto giveUp = [](const char* why) {
    partialSet = false;  // not ours to remove
    throw Failure{why};
  };
  for (;;) {
    const int fd = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
      const int err = errno;
      partialSet = false;
      throw Failure{err == ELOOP ? "Could not write the output: it is not a regular file" : writeProblem(AVERROR(err))};
    }
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      giveUp("Could not write the output: it is not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      giveUp("Could not write the output: another conversion is writing it now");
    }
    if (::stat(partial_.c_str(), &named) == 0 && sameFile(held, named)) {
      lock_ = fd;
      break;
    }
    ::close(fd);
  }
  // What a killed run left there is of no use.
  if (::ftruncate(lock_, 0) != 0) {
    const int err = errno;
    removePartialOutput();
    ::close(lock_);
    throw Failure{writeProblem(AVERROR(err))};
  }
}

void OutputFile::keep() {
  int moved = 0;
  if (overwrite_) {
    moved = std::rename(partial_.c_str(), path_.c_str());
  } else {
    // A file that appeared under the name meanwhile is still not replaced.
    moved = ::renameat2(AT_FDCWD, partial_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {  // a file system without that flag
      struct stat st {};
      if (::lstat(path_.c_str(), &st) == 0) {
        errno = EEXIST;
      } else {
        moved = std::rename(partial_.c_str(), path_.c_str());
      }
    }
  }
  if (moved != 0)
    throw Failure{errno == EEXIST ? "Could not write the output: the file exists already"
                                  : writeProblem(AVERROR(errno))};
  kept_ = true;
  partialSet = false;
}

OutputFile::~OutputFile() {
  if (!kept_) removePartialOutput();
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace kiru::zentrix
