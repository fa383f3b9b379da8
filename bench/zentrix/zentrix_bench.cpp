// The reference job of the encoder tool: a 60 s 720x576 25 fps H.264 + AAC
// source to MPEG-4 320x240 1200 kbps + AAC 128 kbps 44.1 kHz stereo in MP4,
// run several times; prints the median wall time, CPU time, peak resident
// size and CPU/wall, and the median time of a probe of the same source.
// Usage: zentrix_bench [runs (default 5)] [probes (default 15)]
#include "e2e/zentrix/tool_process.h"
#include "tools/tool_contract.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using kiru::test::ProgramResult;
using kiru::test::runProgram;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

ProgramResult runChecked(const std::vector<std::string>& argv) {
  ProgramResult r = runProgram(argv, 600);
  if (r.exitCode != 0) {
    std::fprintf(stderr, "failed: %s\n%s\n", argv[0].c_str(), r.output.c_str());
    std::exit(1);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int probes = argc > 2 ? std::atoi(argv[2]) : 15;
  const std::string dir = KIRU_BENCH_DIR;
  std::filesystem::create_directories(dir);
  const std::string source = dir + "/reference-60s-720x576.mp4";
  if (!std::filesystem::exists(source))
    runChecked({KIRU_TEST_BIN "/mediagen", "--duration", "60", "--size", "720x576", "--rate", "25", "--vcodec", "h264",
                "--acodec", "aac", source});
  const std::string tool = KIRU_APPDIR "/zentrix", guard(kiru::tools::GuardToken);
  const std::string output = dir + "/reference-out.mp4";

  std::vector<double> wall, cpu, peak, ratio;
  for (int i = 0; i < runs; ++i) {
    const ProgramResult r = runChecked(
        {tool,    guard,     "-y",    "-i",       source,    "-ss", "00:00:00", "-t",   "00:01:00", "-vcodec",
         "mpeg4", "-b",      "1200k", "-acodec",  "libfaac", "-ac", "2",        "-ar",  "44100",    "-ab",
         "128k",  "-qscale", "6",     "-threads", "3",       "-s",  "320*240",  "-vol", "100",      output});
    wall.push_back(r.wallSeconds);
    cpu.push_back(r.cpuSeconds);
    peak.push_back(r.peakKib / 1024.0);
    ratio.push_back(r.cpuSeconds / r.wallSeconds);
    std::printf("run %d: wall %.2f s, cpu %.2f s, peak %.1f MiB, cpu/wall %.2f\n", i + 1, wall.back(), cpu.back(),
                peak.back(), ratio.back());
  }
  std::vector<double> probeMs;
  for (int i = 0; i < probes; ++i)
    probeMs.push_back(runChecked({tool, guard, "-y", "-i", source, "-t", "0.001", dir + "/inadd.wmv"}).wallSeconds *
                      1000);

  std::printf(
      "\nreference job, median of %d: wall %.2f s (target <= 4.5), cpu %.2f s (<= 7.5), "
      "peak %.1f MiB (< 80), cpu/wall %.2f (>= 1.6)\n",
      runs, median(wall), median(cpu), median(peak), median(ratio));
  std::printf("probe, median of %d: %.1f ms (target <= 40)\n", probes, median(probeMs));
  return 0;
}
