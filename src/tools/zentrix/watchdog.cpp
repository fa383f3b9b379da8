/*
 * A detached thread samples the beat counter each second; once the counter stays unchanged for
 * stallSeconds samples in a row, it reports the stall, removes the partial output and exits the
 * process.
 */
#include "watchdog.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "console.h"
#include "output_file.h"

namespace kiru::zentrix {

namespace {
std::atomic<unsigned long> beats{0};
}

void watchdogBeat() { beats.fetch_add(1, std::memory_order_relaxed); }

void startWatchdog(int stallSeconds) {
  std::thread([stallSeconds] {
    unsigned long seen = beats.load();
    int quiet = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const unsigned long now = beats.load();
      // Any change resets the count: with stallSeconds 3, three unchanged samples in a row end the
      // run.
      quiet = now == seen ? quiet + 1 : 0;
      seen = now;
      if (quiet >= stallSeconds) {
        sayError("Unable to go on: the conversion made no headway for too long");
        removePartialOutput();
        _exit(1);
      }
    }
  }).detach();
}

}  // namespace kiru::zentrix
