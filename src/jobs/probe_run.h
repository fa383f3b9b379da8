// One run of the encoder's probe: start it, gather its output while it runs
// (so a chatty tool never stalls on a full pipe) and give up on a tool that
// has said nothing for too long, ending that process by its id. A tool that
// keeps reporting (it measures a long file, or reads a slow share) is left
// to finish.
#pragma once

#include <QString>
#include <chrono>

#include "platform/processes.h"

namespace kiru::jobs {

// The longest silence of a probe before it is ended.
inline constexpr std::chrono::milliseconds ProbeTimeLimit{30000};

struct ProbeRun {
  bool started = false;
  bool timedOut = false;
  QString text;  // everything written, up to a zero byte, as UTF-8
};

ProbeRun RunProbe(platform::Processes& processes, const QString& commandLine, const platform::LaunchRecord& launch,
                  int outputReadEnd, std::chrono::milliseconds limit = ProbeTimeLimit);

}  // namespace kiru::jobs
