// zentrix: the encoder tool of KIRU dEdo Video Converter. Probes, converts
// and takes snapshots on the codec libraries; the main window reads its
// output words (tools/tool_contract.h).
#include "console.h"
#include "engine.h"
#include "output_file.h"
#include "request.h"
#include "scratch.h"
#include "source.h"
#include "tools/parent_watch.h"
#include "tools/tool_contract.h"
#include "watchdog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadCall = 2;
// Reading or writing a file never pauses this long; a run that does is stuck.
constexpr int StallSeconds = 60;

// Tests shorten the wait to see a slow disk outlast it.
int stallSeconds() {
  const char* text = std::getenv("ZENTRIX_STALL_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : StallSeconds;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kiru::zentrix;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The libraries' own messages may quote file names and metadata.
  av_log_set_level(AV_LOG_QUIET);

  if (argc < 2 || argv[1] != kiru::tools::GuardToken) {
    sayError("Incorrect call: this program is started by KIRU dEdo Video Converter");
    return ExitBadCall;
  }
  Request request;
  try {
    request = parseRequest(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const BadRequest& bad) {
    sayError(bad.message);
    return ExitBadCall;
  }
  installSignalHandlers();
  if (!kiru::tools::EndWithParent()) {
    sayError("Unable to go on: the program that started this conversion has ended");
    return ExitFailed;
  }
  startWatchdog(stallSeconds());
  try {
    Source source = openSource(request.input);
    using kiru::tools::DurationTag, kiru::tools::ResolutionTag;
    say(std::string(DurationTag) + " " + formatDuration(source.duration));
    if (source.video()) {
      char size[32];
      std::snprintf(size, sizeof size, " %4dx%4d", source.displayWidth, source.displayHeight);
      say(std::string(ResolutionTag) + size);
    }
    if (isProbe(request))
      writeScratch(request, source);
    else
      transcodeWithEngine(request, source);
  } catch (const Failure& failure) {
    sayError(failure.message);
    return ExitFailed;
  } catch (const std::bad_alloc&) {
    removePartialOutput();
    sayError("Unable to go on: out of memory");
    return ExitFailed;
  }
  return 0;
}
