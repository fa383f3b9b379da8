// Opening the trim dialog on a job while a player plays in the main window's
// panel, to the first picture of the dialog's player, under openbox and with
// the real player. The clock starts at the Trim click and stops when the
// dialog's player has drawn its first picture (the player's trace file,
// KIRU_PREVIEW_TRACE); Play is clicked as soon as the dialog shows, and the
// player in the main window is ended on the way. Run under xvfb-run -a.
// Usage: bench_trim [--runs N] [--idle].
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "desktop/window_manager.h"
#include "edits/trim_dialog.h"
#include "fakes/fake_platform.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/x11_foreign_window.h"
#include "skin/picture_button.h"

namespace {

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The player's "first_picture <monotonic ns> <cpu ns>" line, 0 until written.
long long firstPictureNs(const QString& trace) {
  std::ifstream in(trace.toStdString());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    long long at = 0;
    if (words >> kind >> at && kind == "first_picture") return at;
  }
  return 0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int runs = 15;
  bool mainPlays = true;  // --idle: nothing plays in the main window, for comparison
  for (int i = 1; i < argc; ++i) {
    if (QString(argv[i]) == "--runs" && i + 1 < argc) runs = QString(argv[i + 1]).toInt();
    if (QString(argv[i]) == "--idle") mainPlays = false;
  }

  QString why;
  // On Weston its own window manager is at work.
  std::unique_ptr<kiru::test::WindowManager> openbox;
  if (!kiru::test::onWeston() && !(openbox = kiru::test::WindowManager::startOpenbox(&why))) {
    std::printf("no window manager: %s\n", qPrintable(why));
    return 1;
  }
  QTemporaryDir dir;
  const QString clip = dir.filePath("clip.mp4");
  QProcess gen;
  gen.start(KIRU_TEST_BIN "/mediagen", {"--duration", "30", "--size", "640x360", clip});
  if (!gen.waitForFinished(600000) || gen.exitCode() != 0) return 1;

  kiru::platform::LinuxProcesses processes(KIRU_APPDIR);
  kiru::platform::LinuxFileSystem fileSystem;
  kiru::platform::X11ForeignWindows windows;
  kiru::fakes::FakePlatform fake;
  kiru::platform::Platform bundle{fake.dialogs,        fake.shell, fileSystem, processes,
                                  fake.singleInstance, fake.power, windows,    fake.notices};
  kiru::WorkingFolders folders;
  folders.appDir = KIRU_APPDIR;
  kiru::TForm1 form(bundle, folders);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  kiru::jobs::JobRow* row = form.listview->addRow({"clip.mp4", "1 MB", "00:00:30.00", "clip.mp4", "ready"},
                                                  kiru::fakes::SampleJob(clip, dir.filePath("out.mp4"), "00:00:30.00"));
  row->setSelected(true);

  std::vector<double> opened;
  for (int run = 0; run < runs; ++run) {
    // A player plays in the main window's panel for a moment first.
    qunsetenv("KIRU_PREVIEW_TRACE");
    if (mainPlays) {
      form.previewBtnClick();
      if (!form.playerWindow()) return 1;
      QTest::qWait(700);
    }

    const QString trace = dir.filePath(QString("trim%1.txt").arg(run));
    qputenv("KIRU_PREVIEW_TRACE", trace.toLocal8Bit());
    long long shown = 0;
    const long long clicked = monotonicNs();
    QTimer::singleShot(0, &form, [&] {
      kiru::TtrimFrm& d = *form.trimFrm();
      d.playBtn->click();
      QElapsedTimer waited;
      waited.start();
      while (!(shown = firstPictureNs(trace)) && waited.elapsed() < 5000) QTest::qWait(5);
      d.BitBtn5->click();
    });
    form.trimBtnClick();
    if (shown) opened.push_back((shown - clicked) / 1e6);
    QTest::qWait(200);  // let the machine settle between runs
  }
  if (opened.empty()) {
    std::printf("no figures\n");
    return 1;
  }
  std::printf(
      "%-52s median %7.1f ms  (min %.1f, max %.1f, n=%zu)\n",
      mainPlays ? "Trim click, main window playing -> first picture" : "Trim click, nothing playing -> first picture",
      median(opened), *std::min_element(opened.begin(), opened.end()), *std::max_element(opened.begin(), opened.end()),
      opened.size());
  return 0;
}
