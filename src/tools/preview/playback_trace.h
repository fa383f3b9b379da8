// Timing record for the benchmarks and tests: when the first picture was
// drawn (and the processor time used until then), each pause key taken, and
// for every picture shown, its timestamp against the clock. Written only when
// the environment variable KIRU_PREVIEW_TRACE names a file; the contract's
// command line stays as it is.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>

namespace kiru::preview {

class PlaybackTrace {
 public:
  PlaybackTrace();
  explicit operator bool() const { return file_ != nullptr; }
  void note(const char* what);
  void firstPicture();
  void picture(double pts, double clock, long dropped);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  static long long monotonicNanos();
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace kiru::preview
