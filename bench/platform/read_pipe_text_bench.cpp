// ReadPipeText runs ten times a second during a conversion: what one call
// costs with nothing new, and with a timer tick's worth of tool output.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/process_helpers.h"
#include "platform/linux_processes.h"

namespace {

using namespace kiru::platform;

void BM_ReadPipeTextNothingWaiting(benchmark::State& state) {
  LinuxProcesses processes{QString()};
  const PipeEnds pipe = processes.createPipe();
  for (auto _ : state) benchmark::DoNotOptimize(kiru::ReadPipeText(processes, pipe.readEnd));
}
BENCHMARK(BM_ReadPipeTextNothingWaiting);

void BM_ReadPipeTextWaiting(benchmark::State& state) {
  LinuxProcesses processes{QString()};
  const PipeEnds pipe = processes.createPipe();
  const QByteArray line =
      QByteArray("frame=  120 fps= 30 q=4.0 size=     512kB time=00:00:04.00 bitrate= 1048.6kbits/s\n");
  QByteArray chunk;
  while (chunk.size() < state.range(0)) chunk += line;
  chunk.truncate(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (::write(pipe.writeEnd, chunk.constData(), chunk.size()) != chunk.size()) state.SkipWithError("write");
    state.ResumeTiming();
    benchmark::DoNotOptimize(kiru::ReadPipeText(processes, pipe.readEnd));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPipeTextWaiting)->Arg(100)->Arg(3048)->Arg(65536);

}  // namespace
