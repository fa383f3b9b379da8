/*
 * Appends one line per event to a file opened only when an environment variable names it, each
 * line a kind word and a monotonic time in nanoseconds. Every write is flushed at once, so another
 * process can read the record while playback runs.
 */
#include "tools/preview/playback_trace.h"

#include <cstdlib>
#include <ctime>

namespace kiru::player {

PlaybackTrace::PlaybackTrace() {
  // Unset or empty, file_ stays null and every method returns at once.
  if (const char* path = std::getenv("KIRU_PREVIEW_TRACE"); path && *path) {
    file_.reset(std::fopen(path, "w"));
  }
}

// CLOCK_MONOTONIC, the same clock another process reads, so a benchmark can
// subtract its own start time.
long long PlaybackTrace::monotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void PlaybackTrace::note(const char* what) {
  if (!file_) return;
  std::fprintf(file_.get(), "note %lld %s\n", monotonicNanos(), what);
  std::fflush(file_.get());
}

void PlaybackTrace::firstPicture() {
  if (!file_) return;
  timespec cpu{};
  // Processor time of the whole process since it started, so the cost of reaching the first
  // picture can be read.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const long long cpuNanos = static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec;
  std::fprintf(file_.get(), "first_picture %lld %lld\n", monotonicNanos(), cpuNanos);
  std::fflush(file_.get());
}

void PlaybackTrace::picture(double pts, double clock, long dropped) {
  if (!file_) return;
  // Picture time and clock in seconds to six decimals, then the count passed as dropped.
  std::fprintf(file_.get(), "picture %lld %.6f %.6f %ld\n", monotonicNanos(), pts, clock, dropped);
  std::fflush(file_.get());
}

}  // namespace kiru::player
