#include "jobs/probe_run.h"

#include "app/process_helpers.h"

namespace kiru::jobs {
namespace {

constexpr std::chrono::milliseconds WaitSlice{20};

void Gather(platform::Processes& processes, int readEnd, QByteArray& into) {
  if (processes.bytesWaiting(readEnd) > 0) into += processes.readWaiting(readEnd);
}

// Only for a pipe whose writer has ended: reads until nothing is left.
void Drain(platform::Processes& processes, int readEnd, QByteArray& into) {
  while (processes.bytesWaiting(readEnd) > 0) into += processes.readWaiting(readEnd);
}

}  // namespace

ProbeRun RunProbe(platform::Processes& processes, const QString& commandLine, const platform::LaunchRecord& launch,
                  int outputReadEnd, std::chrono::milliseconds limit) {
  // Whatever an earlier run left in the shared pipe is not this file's.
  QByteArray stale;
  Drain(processes, outputReadEnd, stale);

  ProbeRun run;
  const platform::ProcessId pid = processes.start(commandLine, launch);
  if (pid == 0) return run;
  run.started = true;

  QByteArray bytes;
  // Silence is counted in the waits for the tool, so it is the tool's
  // silence and nothing else.
  std::chrono::milliseconds silent{0};
  for (;;) {
    const platform::WaitResult state = processes.wait(pid, int(WaitSlice.count()));
    const qsizetype before = bytes.size();
    Gather(processes, outputReadEnd, bytes);
    if (state != platform::WaitResult::TimedOut) break;
    silent = bytes.size() > before ? std::chrono::milliseconds(0) : silent + WaitSlice;
    if (silent >= limit) {
      processes.kill(pid);
      processes.wait(pid, 2000);
      run.timedOut = true;
      break;
    }
  }
  Drain(processes, outputReadEnd, bytes);
  run.text = ToolOutputText(std::move(bytes));
  return run;
}

}  // namespace kiru::jobs
