// Figures for the main window's preview, with the real main window, the real
// player and openbox managing the display (run it under xvfb-run -a):
//   - Play pressed to the first picture inside `playpanel`;
//   - the bar released at second 5 to the first picture of second 5 or later;
//   - the main window's CPU (this process: the player is its own) while the
//     preview plays, as a share of one core.
// Usage: bench_main_preview [--runs N]. Prints medians.
#include <sys/resource.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "desktop/panel_picture.h"
#include "desktop/slider_handle.h"
#include "desktop/window_manager.h"
#include "fakes/fake_platform.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/x11_foreign_window.h"

using namespace kiru;

namespace {

constexpr int ClipRate = 25;

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Milliseconds until the panel shows a counter of at least `atLeast`; -1
// after 5 s.
double untilPicture(QWidget& panel, const QElapsedTimer& since, int atLeast) {
  while (since.elapsed() < 5000) {
    if (test::shownFrameCounter(panel) >= atLeast) return since.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int runs = 7;
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--runs") runs = std::max(1, atoi(argv[i + 1]));

  QString why;
  // On Weston its own window manager is at work.
  std::unique_ptr<test::WindowManager> windowManager;
  if (!test::onWeston() && !(windowManager = test::WindowManager::startOpenbox(&why))) {
    std::fprintf(stderr, "no window manager: %s\n", qPrintable(why));
    return 1;
  }
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("home"));
  const QString clip = dir.filePath("counter.mp4");
  QProcess gen;
  gen.start(KIRU_TEST_BIN "/mediagen",
            {"--duration", "30", "--size", "320x240", "--rate", QString::number(ClipRate), "--gop", "25", clip});
  if (!gen.waitForFinished(120000) || gen.exitCode() != 0) return 1;

  fakes::FakePlatform fakes;
  platform::LinuxFileSystem fileSystem;
  platform::LinuxProcesses processes{QStringLiteral(KIRU_APPDIR)};
  platform::X11ForeignWindows windows;
  platform::Platform bundle{fakes.dialogs,        fakes.shell, fileSystem, processes,
                            fakes.singleInstance, fakes.power, windows,    fakes.notices};
  const WorkingFolders folders = fakes::RealToolsFolders(dir.filePath("home"));

  TForm1 form(bundle, folders);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  fakes.dialogs.fileAnswers.push_back({clip});
  form.addButtonClick();
  jobs::JobRow* row = form.listview->row(0);
  if (!row) return 1;
  const QRect cell = form.listview->visualItemRect(row);
  QTest::mouseClick(form.listview->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 6, cell.center().y()));

  std::vector<double> playMs, seekMs, cpuShare;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer since;
    since.start();
    QTest::mouseClick(form.previewBtn, Qt::LeftButton);
    playMs.push_back(untilPicture(*form.playpanel, since, 0));

    // The main window alone while the player plays: no grabs meanwhile.
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(5000);
    cpuShare.push_back((cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9) * 100);

    form.TrackBar1->setValue(15);
    const QPoint handle = test::sliderHandleCentre(*form.TrackBar1);
    since.restart();
    QTest::mousePress(form.TrackBar1, Qt::LeftButton, {}, handle);
    QTest::mouseRelease(form.TrackBar1, Qt::LeftButton, {}, handle);
    seekMs.push_back(untilPicture(*form.playpanel, since, 15 * ClipRate));

    QTest::mouseClick(form.stopBtn, Qt::LeftButton);
    QTest::qWait(300);
    std::printf("run %d: play %.0f ms, seek %.0f ms, cpu %.2f %%\n", run + 1, playMs.back(), seekMs.back(),
                cpuShare.back());
  }
  std::printf("median Play pressed -> first picture in the panel: %.0f ms\n", median(playMs));
  std::printf("median bar released -> picture of the new second: %.0f ms\n", median(seekMs));
  std::printf("median main window CPU while playing: %.2f %% of a core\n", median(cpuShare));
  return 0;
}
