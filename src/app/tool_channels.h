// The pipes through which the encoder tool's output is read and the launch
// records with which the tools are started. Made once at start-up, kept for
// the whole run, reused by every tool run.
#pragma once

#include "platform/processes.h"

namespace kiru {

struct ToolChannels {
  platform::PipeEnds ProbeOutputPipe;    // a probe run's output and errors
  platform::PipeEnds ProbeInputPipe;     // a probe run's input; never written
  platform::PipeEnds ConvertOutputPipe;  // a conversion run's output and errors

  platform::LaunchRecord ProbeLaunch;     // in: ProbeInputPipe, out+err: ProbeOutputPipe
  platform::LaunchRecord ConvertLaunch;   // out+err: ConvertOutputPipe
  platform::LaunchRecord PlayerLaunch;    // nothing
  platform::LaunchRecord SnapshotLaunch;  // nothing
};

// Creates the three pipes, in order, and fills the four records. A pipe that
// can't be made stays {-1,-1}: its tool then simply yields no output.
ToolChannels CreateToolChannels(platform::Processes& processes);

}  // namespace kiru
