/*
 * Makes the three pipes and wires their ends into the probe and conversion launch records.
 */
#include "app/tool_channels.h"

namespace kiru {

ToolChannels CreateToolChannels(platform::Processes& processes) {
  ToolChannels c;
  c.ProbeOutputPipe = processes.createPipe();
  c.ProbeInputPipe = processes.createPipe();
  c.ConvertOutputPipe = processes.createPipe();

  c.ProbeLaunch.standardInput = c.ProbeInputPipe.readEnd;
  c.ProbeLaunch.standardOutput = c.ProbeOutputPipe.writeEnd;
  // Errors go into the same pipe as output, so the reader sees both in one stream.
  c.ProbeLaunch.standardError = c.ProbeOutputPipe.writeEnd;
  c.ConvertLaunch.standardOutput = c.ConvertOutputPipe.writeEnd;
  c.ConvertLaunch.standardError = c.ConvertOutputPipe.writeEnd;
  return c;
}

}  // namespace kiru
