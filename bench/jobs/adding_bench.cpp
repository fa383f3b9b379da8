// Adding generated sources through AddSource with the real encoder tool.
// Prints the per-file median (and the bare probe run it contains, for the
// share that is ours) and the memory of the process once the main window
// holds 1,000 rows. Figures, not pass/fail: the machine is shared.
#include <sys/resource.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "fakes/fake_platform.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "jobs/probe_output.h"
#include "jobs/probe_run.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"

using namespace kiru;

namespace {

// For example, {5, 1, 3} sorts to 1, 3, 5 and gives 3, while {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Picks the sorted value at index floor(p * n), capped at n - 1. With 100 values and p = 0.9 that
// is index 90.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Resident memory of this process in MiB (VmRSS, or VmHWM for the peak).
double MemoryMiB(const char* field) {
  // Lines look like "VmRSS:   123456 kB". The field is cut off, the first word of the rest is
  // taken, and kB are divided by 1024 to give MiB. Returns 0 if the file cannot be read or has no
  // such line.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

// CPU seconds (user + system) of this process or of its ended children.
double CpuSeconds(int who) {
  // RUSAGE_CHILDREN covers only children that have ended and been waited for, so a tool still
  // running is not counted.
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Returns false on a failed start, on passing the 120 s limit, or on a nonzero exit.
bool Generate(const QString& path, const QStringList& options) {
  QProcess gen;
  gen.start(QStringLiteral(KIRU_TEST_BIN "/mediagen"), options + QStringList{path});
  return gen.waitForFinished(120000) && gen.exitCode() == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Forces offscreen only when no platform is set, so a caller can still choose another one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString src = dir.filePath(QStringLiteral("src"));
  QDir().mkpath(src);

  // Four kinds of source, each copied under 25 names.
  const std::vector<std::pair<QString, QStringList>> kinds = {
      {QStringLiteral("h264.mp4"), {"--duration", "3", "--size", "640x360"}},
      {QStringLiteral("mpeg4.avi"), {"--duration", "3", "--vcodec", "mpeg4"}},
      {QStringLiteral("mjpeg.mov"), {"--duration", "2", "--vcodec", "mjpeg", "--acodec", "pcm"}},
      {QStringLiteral("tone.ts"), {"--duration", "3", "--size", "720x576", "--rate", "25"}},
  };
  QStringList sources;
  // 4 kinds × 25 copies give 100 sources, named like "07 mjpeg.avi" with the index padded to two
  // digits.
  for (const auto& [name, options] : kinds) {
    const QString original = src + u'/' + name;
    if (!Generate(original, options)) {
      std::fprintf(stderr, "mediagen failed for %s\n", qPrintable(name));
      return 1;
    }
    for (int i = 0; i < 25; ++i) {
      const QString copy = src + QStringLiteral("/%1 %2").arg(i, 2, 10, QChar(u'0')).arg(name);
      QFile::copy(original, copy);
      sources << copy;
    }
  }

  fakes::FakePlatform fakes;
  platform::LinuxFileSystem fileSystem;
  platform::LinuxProcesses processes(QStringLiteral(KIRU_APPDIR));
  platform::Platform platform{fakes.dialogs,        fakes.shell, fileSystem,           processes,
                              fakes.singleInstance, fakes.power, fakes.foreignWindows, fakes.notices};
  const WorkingFolders folders = fakes::RealToolsFolders(dir.filePath(QStringLiteral("home")));

  TForm1 form(platform, folders);
  form.show();
  QCoreApplication::processEvents();
  // Taken after pending events have run, as the baseline for the memory line at the end.
  const double emptyMiB = MemoryMiB("VmRSS:");
  // Every AddSource below uses this one profile file, the one for index 0.
  const QString ini = form.ProfileIniFor(0);

  // The bare probe run, for comparison: start, gather, wait.
  std::vector<double> probeMs;
  // Goes through the form's own probe channels, so the ratio printed later compares like with
  // like.
  for (const QString& source : sources) {
    QElapsedTimer t;
    t.start();
    jobs::RunProbe(processes, jobs::ProbeCommandLine(folders.cacheDir, source), form.toolChannels().ProbeLaunch,
                   form.toolChannels().ProbeOutputPipe.readEnd);
    probeMs.push_back(double(t.nsecsElapsed()) / 1e6);
  }

  std::vector<double> addMs;
  const double selfBefore = CpuSeconds(RUSAGE_SELF);
  const double toolBefore = CpuSeconds(RUSAGE_CHILDREN);
  // CPU readings surround only this loop, so the probe runs above are not part of the per-file CPU
  // figures.
  for (const QString& source : sources) {
    QElapsedTimer t;
    t.start();
    form.AddSource(source, ini);
    addMs.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  const double selfMs = (CpuSeconds(RUSAGE_SELF) - selfBefore) * 1000 / double(sources.size());
  const double toolMs = (CpuSeconds(RUSAGE_CHILDREN) - toolBefore) * 1000 / double(sources.size());
  // A box shown through the fake dialogs, or a count other than 100, means some source was not
  // added cleanly, so no figures are printed.
  if (form.listview->count() != sources.size() || !fakes.dialogs.calls.empty()) {
    std::fprintf(stderr, "expected %lld rows and no box, got %d rows and %zu boxes\n",
                 static_cast<long long>(sources.size()), form.listview->count(), fakes.dialogs.calls.size());
    return 1;
  }
  std::printf("AddSource, 100 generated sources: median %.1f ms, p90 %.1f ms, max %.1f ms\n", Median(addMs),
              Percentile(addMs, 0.9), *std::max_element(addMs.begin(), addMs.end()));
  std::printf("bare probe run (start, gather, wait): median %.1f ms; AddSource/probe ratio %.2f\n", Median(probeMs),
              Median(addMs) / Median(probeMs));
  std::printf("CPU per file: %.1f ms in the window's process, %.1f ms in the tool\n", selfMs, toolMs);

  while (form.listview->count() < 1000) form.AddSource(sources[form.listview->count() % 100], ini);
  QCoreApplication::processEvents();
  // VmHWM is the highest resident size of the process so far, which can be above the current
  // VmRSS.
  std::printf("memory: %.1f MiB with the empty window, %.1f MiB with %d rows (peak %.1f MiB)\n", emptyMiB,
              MemoryMiB("VmRSS:"), form.listview->count(), MemoryMiB("VmHWM:"));
  return 0;
}
