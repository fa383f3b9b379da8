// Restoring a kept job list of 1,000, 10,000 and 50,000 rows at start-up, as
// main() does: the window is on the screen, then RestoreLastSession reads,
// restores and writes the list back (real file system, in a temporary
// folder), then the window draws the rows. Prints medians of each step (and
// of reading and writing the list's bytes alone, parts of the restore), and
// for comparison the former way (every added row fitting the columns) on the
// smaller lists. Figures, not pass/fail: the machine is shared.
// Run: build/bench/bin/bench_restore [rows...]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "jobs/job_list_file.h"
#include "platform/linux_file_system.h"

using namespace kiru;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

jobs::SavedJobList ListOf(int rows) {
  jobs::SavedJobList list;
  list.closedNormally = true;
  for (int i = 0; i < rows; ++i) {
    const QString name = QStringLiteral("holiday clip %1 from the camera").arg(i, 5, 10, QLatin1Char('0'));
    const QString status = i % 3 == 0 ? jobs::StatusDone : jobs::StatusReady;
    list.rows.push_back({{name + ".avi", "123.4 MB", "00:12:34", name + ".mp4", status},
                         status == jobs::StatusDone ? QStringLiteral("Done in 00:01:02.") : QString(),
                         fakes::SampleJob("/home/bob/Videos/" + name + ".avi", "/home/bob/KIRU/" + name + ".mp4")});
  }
  return list;
}

void WaitUntilExposed(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Times {
  double restore = 0;  // RestoreLastSession: read, rows in, written back
  double drawn = 0;    // from its start to the rows on the screen
};

Times RestoreOnce(const QByteArray& file) {
  QTemporaryDir dir;
  fakes::FakePlatform fake;
  platform::LinuxFileSystem fs;
  platform::Platform bundle{fake.dialogs, fake.shell,          fs,          fake.processes, fake.singleInstance,
                            fake.power,   fake.foreignWindows, fake.notices};
  WorkingFolders folders = testing::FakeUserFolders(dir);
  folders.userDir = dir.path();
  folders.profileDir = dir.filePath(QStringLiteral("profile"));
  folders.destinationIni = folders.profileDir + QStringLiteral("/destination.ini");
  QDir().mkpath(folders.profileDir);
  fs.writeFile(dir.filePath(jobs::JobListFileName), file);

  TForm1 form(bundle, folders);
  form.show();
  WaitUntilExposed(form);
  QCoreApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  form.RestoreLastSession();
  Times t;
  t.restore = double(clock.nsecsElapsed()) / 1e6;
  QCoreApplication::processEvents();  // the pending fit and the paint of the rows
  form.listview->viewport()->repaint();
  t.drawn = double(clock.nsecsElapsed()) / 1e6;
  form.close();
  return t;
}

// The former way: each row added fits every fitted column again.
double PerRowFit(const jobs::SavedJobList& list) {
  testing::FormFixture fx;
  TForm1& form = fx.make();
  form.show();
  WaitUntilExposed(form);
  QElapsedTimer clock;
  clock.start();
  for (const jobs::SavedRow& saved : list.rows) {
    form.listview->addRow(saved.texts, saved.record);
    form.listview->fitColumns();
  }
  return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QByteArray(argv[i]).toInt());
  if (sizes.empty()) sizes = {1000, 10000, 50000};
  std::printf("%8s %9s %5s %11s %11s %11s %9s %16s\n", "rows", "file MB", "runs", "read ms", "write ms", "restore ms",
              "drawn ms", "per-row fit ms");
  for (const int rows : sizes) {
    const jobs::SavedJobList list = ListOf(rows);
    const QByteArray file = jobs::WriteJobList(list);
    const int runs = rows >= 50000 ? 3 : 5;
    std::vector<double> read, write, restore, drawn, perRow;
    for (int run = 0; run < runs; ++run) {
      QElapsedTimer clock;
      clock.start();
      const jobs::JobListReading reading = jobs::ReadJobList(file);
      read.push_back(double(clock.nsecsElapsed()) / 1e6);
      clock.restart();
      jobs::WriteJobList(*reading.list);
      write.push_back(double(clock.nsecsElapsed()) / 1e6);
      const Times t = RestoreOnce(file);
      restore.push_back(t.restore);
      drawn.push_back(t.drawn);
    }
    if (rows <= 2000)
      for (int run = 0; run < 3; ++run) perRow.push_back(PerRowFit(list));
    std::printf("%8d %9.1f %5d %11.0f %11.0f %11.0f %9.0f %16s\n", rows, double(file.size()) / 1e6, runs, Median(read),
                Median(write), Median(restore), Median(drawn),
                perRow.empty() ? "-" : QByteArray::number(Median(perRow), 'f', 0).constData());
    std::fflush(stdout);
  }
  return 0;
}
