// Runs batches of ten short jobs through the real main window, the real
// process service and the real encoder, and prints medians of:
//  - the gap from a job's end (its "Status" turns final) to the next start,
//  - the gap from the encoder's exit to the next start,
//  - the main window process's CPU share while a job converts.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "fakes/real_tools_platform.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Turns a steady_clock time point into seconds since that clock's epoch. The value only means
// something as a difference between two such readings.
double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// CPU seconds used by every thread of this process so far. This includes the watcher threads,
// which spend nearly all their time blocked in poll.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Forwards to the real service and notes when each tool starts and, from a
// thread that sleeps on the process's pidfd, when it exits.
class TimedProcesses : public kiru::platform::Processes {
 public:
  // Borrows the real service by reference, so that service must outlive this wrapper.
  explicit TimedProcesses(kiru::platform::Processes& real) : real_(real) {}
  // Each watcher returns only once its tool has exited, so destroying this object waits until
  // every started tool has ended.
  ~TimedProcesses() override {
    for (auto& t : watchers_) t.join();
  }

  // One entry per start, in start order. start and exit are wall seconds, and exit stays 0 until a
  // watcher records it. cpuStart is this process's CPU seconds just before the launch.
  struct Run {
    double start = 0, exit = 0, cpuStart = 0;
  };
  std::vector<Run> runs;
  // Guards runs, because the watcher threads write exit from their own threads while the main
  // thread appends.
  std::mutex mutex;

  kiru::platform::PipeEnds createPipe() override { return real_.createPipe(); }
  kiru::platform::ProcessId start(const QString& command, const kiru::platform::LaunchRecord& launch) override {
    // Read before the launch so that the cost of starting the tool counts toward that job's CPU
    // share.
    const double cpu = ProcessCpuSeconds();
    const auto pid = real_.start(command, launch);
    const double now = Seconds(Clock::now());
    // The watcher writes through this index rather than a pointer, because a later push_back may
    // reallocate runs.
    std::size_t index;
    {
      std::lock_guard lock(mutex);
      runs.push_back({now, 0, cpu});
      index = runs.size() - 1;
    }
    // If pidfd_open fails, no watcher is started and this run's exit stays 0, which later leaves
    // it out of the exit gaps.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
      watchers_.emplace_back([this, pidfd, index] {
        pollfd p{pidfd, POLLIN, 0};
        // A timeout of -1 blocks until the pidfd turns readable, which happens when the process
        // exits.
        poll(&p, 1, -1);
        const double exited = Seconds(Clock::now());
        close(pidfd);
        std::lock_guard lock(mutex);
        runs[index].exit = exited;
      });
    }
    return pid;
  }
  kiru::platform::WaitResult wait(kiru::platform::ProcessId pid, int ms) override { return real_.wait(pid, ms); }
  bool isRunning(kiru::platform::ProcessId pid) override { return real_.isRunning(pid); }
  std::optional<int> exitCode(kiru::platform::ProcessId pid) override { return real_.exitCode(pid); }
  bool kill(kiru::platform::ProcessId pid) override { return real_.kill(pid); }
  int bytesWaiting(int fd) override { return real_.bytesWaiting(fd); }
  QByteArray readWaiting(int fd) override { return real_.readWaiting(fd); }
  bool endStarted(const QString& name) override { return real_.endStarted(name); }

 private:
  kiru::platform::Processes& real_;
  std::vector<std::thread> watchers_;
};

// Returns 0 for no values. An even count averages the two middle values, so {4, 1, 3, 2} gives (2
// + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int batches = 3;
  // Only a "--batches" that has a following argument is read. A value that atoi cannot parse gives
  // 0, which is raised to 1.
  for (int i = 1; i + 1 < argc; ++i) {
    if (QString::fromLocal8Bit(argv[i]) == "--batches") batches = std::max(1, atoi(argv[i + 1]));
  }
  QTemporaryDir dir;
  const QString clip = dir.filePath("clip.mp4");
  if (QProcess::execute(KIRU_TEST_BIN "/mediagen", {"--duration", "2", "--size", "320x240", clip}) != 0) {
    std::fprintf(stderr, "mediagen failed\n");
    return 1;
  }

  kiru::platform::LinuxProcesses realProcesses(KIRU_APPDIR);
  TimedProcesses processes(realProcesses);
  kiru::platform::LinuxFileSystem fileSystem;
  kiru::fakes::FakePlatform fake;
  kiru::platform::Platform bundle = kiru::fakes::RealToolsPlatform(fake, fileSystem, processes);
  kiru::TForm1 form(bundle, kiru::fakes::RealToolsFolders(dir.filePath("home")));
  form.show();

  // A job ends when its row's status turns final.
  std::vector<double> ends, cpuEnds;
  // itemChanged fires for any edit of a row. Only a status cell turning Done or Failed counts as
  // an end, and ends are kept in the order they happen.
  QObject::connect(form.listview, &QTreeWidget::itemChanged, [&](QTreeWidgetItem* item, int column) {
    const QString s = item->text(column);
    if (column == kiru::jobs::ColStatus && (s == kiru::jobs::StatusDone || s == kiru::jobs::StatusFailed)) {
      ends.push_back(Seconds(Clock::now()));
      cpuEnds.push_back(ProcessCpuSeconds());
    }
  });

  int failed = 0;
  // Runs once app.exec() has started the event loop. Statuses are read as soon as startButtonClick
  // returns, and any row not Done counts as failed.
  QTimer::singleShot(0, [&] {
    for (int b = 0; b < batches; ++b) {
      // Clearing first keeps rows 0 to 9 as the current batch's jobs.
      form.listview->clear();
      for (int i = 0; i < 10; ++i) {
        const QString out = dir.filePath(QString("out-%1-%2.mp4").arg(b).arg(i));
        form.listview->addRow({"clip.mp4", "1 MB", "00:00:02", QString("out-%1.mp4").arg(i), "ready"},
                              kiru::fakes::SampleJob(clip, out, "00:00:02"));
      }
      form.startButtonClick();
      for (int i = 0; i < 10; ++i) {
        failed += form.listview->row(i)->status() != kiru::jobs::StatusDone;
      }
    }
    app.quit();
  });
  app.exec();

  std::vector<double> endGaps, exitGaps, cpuShares, jobTimes;
  // A watcher may still be writing exit, so runs is read under the same lock.
  std::lock_guard lock(processes.mutex);
  const auto& runs = processes.runs;
  // Start i is paired with end i, and the loop stops at the shorter list.
  for (std::size_t i = 0; i < runs.size() && i < ends.size(); ++i) {
    const double wall = ends[i] - runs[i].start;
    jobTimes.push_back(wall);
    // For example, 0.05 CPU seconds over 2.0 wall seconds gives 2.5 %.
    if (wall > 0) cpuShares.push_back((cpuEnds[i] - runs[i].cpuStart) / wall * 100);
    // Skips the gap after the last job of a batch. With i = 9, (i + 1) % 10 is 0, so the gap into
    // the next batch, which includes clearing and refilling the list, is left out.
    if (i + 1 < runs.size() && (i + 1) % 10 != 0) {
      endGaps.push_back((runs[i + 1].start - ends[i]) * 1000);
      if (runs[i].exit > 0) exitGaps.push_back((runs[i + 1].start - runs[i].exit) * 1000);
    }
  }
  std::printf("jobs: %zu (failed %d) in %d batches of 10\n", runs.size(), failed, batches);
  std::printf("job wall time, median:                      %.0f ms\n", Median(jobTimes) * 1000);
  std::printf("gap job end -> next start, median:          %.1f ms\n", Median(endGaps));
  std::printf("gap encoder exit -> next start, median:     %.1f ms\n", Median(exitGaps));
  std::printf("main window CPU while converting, median:   %.2f %% of one core\n", Median(cpuShares));
  // Returns 2 if any job did not end Done.
  return failed == 0 ? 0 : 2;
}
