// Figures for the player tool, from real processes on the current X display
// (run it under xvfb-run -a):
//   - start of the process to the first picture drawn, 720p H.264 clip;
//   - Q sent to the process gone;
//   - CPU while playing the 640x360 H.264 sample of the shared media;
//   - picture against sound clock around 60 s, and the sound clock against
//     the wall clock (without a sound device the dummy driver runs).
// Usage: bench_preview [--runs N] [--no-drift]. Prints medians.
#include <unistd.h>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/x11_foreign_window.h"
#include "tools/tool_contract.h"
#include "x11/tools/preview/player_process.h"

namespace {

using kiru::test::PlayerProcess;

// One picture line of the trace: wall time in nanoseconds, the picture's timestamp and the sound
// clock in seconds, and a dropped count, read in this order.
struct Shown {
  long long wallNs;
  double pts;
  double clock;
  long dropped;
};

// Everything read from one trace file; firstPictureNs stays 0 until a first_picture line appears,
// which is the condition the startup wait polls on.
struct Trace {
  long long firstPictureNs = 0;
  long long firstPictureCpuNs = 0;
  bool dummyAudio = false;
  std::vector<Shown> pictures;
};

// CLOCK_MONOTONIC as one nanosecond count, so intervals ignore wall clock changes; e.g. 2 s and
// 500 ns gives 2000000500.
long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Parses the whole file from the start on every call, so a file still being written yields the
// lines complete so far and a missing file yields an empty Trace; unknown line kinds are ignored.
Trace readTrace(const QString& path) {
  Trace trace;
  std::ifstream in(path.toStdString());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "first_picture") {
      words >> trace.firstPictureNs >> trace.firstPictureCpuNs;
    } else if (kind == "note") {
      long long at = 0;
      std::string what;
      words >> at;
      // getline keeps the space that followed the number, hence the leading space in the
      // comparison below.
      std::getline(words, what);
      if (what == " audio dummy") trace.dummyAudio = true;
    } else if (kind == "picture") {
      Shown s{};
      words >> s.wallNs >> s.pts >> s.clock >> s.dropped;
      trace.pictures.push_back(s);
    }
  }
  return trace;
}

// Takes its argument by value so sorting leaves the caller's vector untouched; an even count
// averages the middle two, e.g. {1,3,5,7} gives 4, and an empty vector gives 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& values, const char* unit) {
  if (values.empty()) {
    std::printf("%-44s no figures\n", what);
    return;
  }
  std::printf("%-44s median %8.1f %s  (min %.1f, max %.1f, n=%zu)\n", what, median(values), unit,
              *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
              values.size());
}

bool makeClip(const QString& path, const QStringList& options) {
  QProcess gen;
  gen.start(KIRU_TEST_BIN "/mediagen", options + QStringList{path});
  return gen.waitForFinished(600000) && gen.exitCode() == 0;
}

// Sum of user and system CPU ticks of the process from /proc/<pid>/stat, or -1 when no ')' is
// found, as when the file cannot be read.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself hold spaces or ')', so fields are counted from the
  // last ')'; skipping ") " lands on field 3.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  // Leaves the stream at field 14 (utime), followed by field 15 (stime), both in clock ticks.
  for (int i = 3; i < 14; ++i) fields >> skip;  // fields 3..13
  long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

const QString Title = QString::fromLatin1(kiru::tools::PlayerWindowTitle.data());

// Each run starts a fresh player with its own trace file, waits for the first picture, then sends
// the quit key to its window and times the exit; a failed start returns before any figures are
// printed.
void startupAndQuit(const QString& clip, const QString& dir, int runs) {
  kiru::platform::X11ForeignWindows windows;
  std::vector<double> firstPicture, firstPictureCpu, quit;
  for (int i = 0; i < runs; ++i) {
    const QString tracePath = dir + QString("/start%1.txt").arg(i);
    PlayerProcess player;
    const long long started = monotonicNs();
    if (!player.play(clip, 0, {"KIRU_PREVIEW_TRACE=" + tracePath})) return;
    Trace trace;
    // Polls every 10 ms for up to 1000 tries, about 10 s plus read time; a run whose first picture
    // never appears adds no startup figure but still goes on to the quit step.
    for (int wait = 0; wait < 1000 && !trace.firstPictureNs; ++wait) {
      QThread::msleep(10);
      trace = readTrace(tracePath);
    }
    if (trace.firstPictureNs) {
      // The difference is meaningful only because the player's time and started are both monotonic
      // nanoseconds; the result is in milliseconds.
      firstPicture.push_back((trace.firstPictureNs - started) / 1e6);
      firstPictureCpu.push_back(trace.firstPictureCpuNs / 1e6);
    }
    const auto window = windows.findWindow(Title, player.pid(), 0);
    if (window && windows.sendKey(window, kiru::tools::PlayerQuitKey)) {
      const long long sent = monotonicNs();
      // The quit time counts only when waitForExit returns 0 within 5 s; runs without a found
      // window or a delivered key add nothing.
      if (player.waitForExit(5000) == 0) quit.push_back((monotonicNs() - sent) / 1e6);
    }
    QThread::msleep(200);  // let the machine settle between runs
  }
  report("process start -> first picture, 720p H.264", firstPicture, "ms");
  report("  processor time used until then", firstPictureCpu, "ms");
  report("Q sent -> process gone", quit, "ms");
}

void cpuWhilePlaying(const QString& sample, int runs) {
  std::vector<double> percent;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  for (int i = 0; i < runs; ++i) {
    PlayerProcess player;
    if (!player.play(sample)) return;
    // The first second is left out so startup work does not enter the 6 s window.
    QThread::msleep(1000);
    const long before = cpuTicks(player.pid());
    const long long from = monotonicNs();
    QThread::msleep(6000);
    const long after = cpuTicks(player.pid());
    const double seconds = (monotonicNs() - from) / 1e9;
    if (before >= 0 && after >= before) {
      // Percent of one core: e.g. 90 ticks at 100 ticks/s over 6.0 s gives 15 %. A failed read
      // gives -1 and the run is dropped.
      percent.push_back(100.0 * (after - before) / ticksPerSecond / seconds);
    }
  }
  report("CPU playing 640x360 H.264 sample (% of a core)", percent, "%");
}

// Plays a 65 s clip with tracing for 62 s, kills the player and reads back every picture it
// logged.
void driftAfterAMinute(const QString& clip, const QString& dir, int runs) {
  std::vector<double> lag, sound, dropped;
  bool dummy = false;
  for (int i = 0; i < runs; ++i) {
    const QString tracePath = dir + QString("/drift%1.txt").arg(i);
    PlayerProcess player;
    if (!player.play(clip, 0, {"KIRU_PREVIEW_TRACE=" + tracePath})) return;
    QThread::msleep(62000);
    player.kill();
    const Trace trace = readTrace(tracePath);
    dummy = dummy || trace.dummyAudio;
    if (trace.pictures.empty()) continue;
    const Shown& first = trace.pictures.front();
    std::vector<double> late;
    for (const Shown& s : trace.pictures) {
      // One figure per run: the median, over pictures whose sound clock lies in 59..61 s, of the
      // gap between that clock and the picture's timestamp.
      if (s.clock >= 59.0 && s.clock <= 61.0) late.push_back(std::abs(s.clock - s.pts) * 1000);
      if (s.clock <= 60.0) {
        // Sound clock against the wall clock over the same stretch.
        const double wall = (s.wallNs - first.wallNs) / 1e9;
        // Sound time advanced minus wall time passed since the first picture, in ms; every picture
        // with a clock in (59, 60] adds its own figure, so n counts pictures rather than runs.
        const double soundDrift = ((s.clock - first.clock) - wall) * 1000;
        if (s.clock > 59.0) sound.push_back(std::abs(soundDrift));
      }
    }
    lag.push_back(median(late));
    // The dropped field of the last picture line logged is taken as the run's figure.
    dropped.push_back(static_cast<double>(trace.pictures.back().dropped));
  }
  report("picture vs sound clock at 59..61 s", lag, "ms");
  report("sound clock vs wall clock at ~60 s", sound, "ms");
  report("pictures dropped in 62 s", dropped, "");
  std::printf("sound device: %s\n", dummy ? "none (SDL dummy driver)" : "real");
}

}  // namespace

// Only --runs N and --no-drift are recognised; other arguments are ignored, and a non-numeric or
// below-1 N becomes 1.
int main(int argc, char** argv) {
  int runs = 15;
  bool drift = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    if (a == "--no-drift") drift = false;
  }
  std::ifstream load("/proc/loadavg");
  std::string loadAverage;
  std::getline(load, loadAverage);
  std::printf("load average at start: %s\n", loadAverage.c_str());
  // Holds the generated clips and trace files and is removed with them when main returns.
  QTemporaryDir dir;
  const QString clip720 = dir.filePath("720p.mp4");
  const QString minute = dir.filePath("minute.mp4");
  const QString sample = KIRU_SHARED_MEDIA
      "/\u00dcn\u00efc\u00f8d\u00e9 caf\u00e9 \u2013 \u65e5\u672c\u8a9e "
      "\u043a\u043b\u0438\u043f (copy #1).mp4";
  if (!makeClip(clip720, {"--duration", "5", "--size", "1280x720", "--rate", "25"})) {
    std::fprintf(stderr, "mediagen failed\n");
    return 1;
  }
  startupAndQuit(clip720, dir.path(), runs);
  // With the default 15 runs this gives 5 CPU runs and 3 drift runs of about 62 s each.
  cpuWhilePlaying(sample, std::max(1, runs / 3));
  if (drift) {
    if (!makeClip(minute, {"--duration", "65", "--size", "640x360", "--rate", "30"})) return 1;
    driftAfterAMinute(minute, dir.path(), std::max(1, runs / 5));
  }
  return 0;
}
