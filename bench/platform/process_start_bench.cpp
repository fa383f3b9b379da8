// Starting a tool and waiting for it: the cost the probe of every added file
// pays before the tool itself does any work.
#include <benchmark/benchmark.h>

#include "platform/linux_processes.h"

namespace {

using namespace kiru::platform;

void BM_StartAndWait(benchmark::State& state) {
  LinuxProcesses processes{QString()};
  for (auto _ : state) {
    const ProcessId pid = processes.start(QStringLiteral("true kdv \"a b\" c"), LaunchRecord{});
    if (pid == 0) state.SkipWithError("start");
    processes.wait(pid, -1);
  }
}
BENCHMARK(BM_StartAndWait)->Unit(benchmark::kMicrosecond);

}  // namespace
