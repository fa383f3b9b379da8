// The real main window with the real player and encoder tools, on a bare X
// server, under openbox and on Weston's XWayland, on clips with a burnt-in
// frame counter: a row press and Play show moving pictures inside
// `playpanel`, Pause holds them and Play goes on without a restart, a
// release on the bar seeks, the end of the clip returns to Loaded, Snapshot
// writes the paused second's picture, and no player process outlives
// another row's press, Clear or the window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "desktop/own_children.h"
#include "desktop/panel_picture.h"
#include "desktop/slider_handle.h"
#include "desktop/window_manager.h"
#include "fakes/fake_platform.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "media/frame_counter.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/x11_foreign_window.h"
#include "x11/tools/preview/player_process.h"

using namespace kiru;
using test::shownFrameCounter;
using test::waitForFrameAfter;
using test::waitForShownFrame;

namespace {

// Frame counter n falls in second n / 25, so second 5 begins at frame 125.
constexpr int ClipRate = 25;

}  // namespace

// Each test gets a fresh window from init with both clips listed, and cleanup destroys it. Player
// processes are counted right after that, so the window's destruction must end its player before
// it returns.
class MainPreviewX11Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void playsInsideThePanelPausesAndResumes();
  void releasingTheBarShowsTheReleasedSecond();
  void theEndOfTheClipReturnsToLoaded();
  void snapshotWhilePausedHoldsThePausedSecond();
  void anotherRowStopsTheFirstPlayer();
  void noPlayerOutlivesClearOrTheWindow();

 private:
  QString makeClip(const QString& name, int seconds);
  jobs::JobRow* rowOf(const QString& caption) const;
  void pressRow(jobs::JobRow* row);
  void click(QWidget* button);
  void releaseBarAt(int second);
  int playerProcesses();
  // The pause keys the player has taken, as its trace tells them.
  QByteArrayList pauseNotes() const { return kiru::test::PauseNotes(trace_); }

  // Held for the whole run so the window manager, when one is asked for, outlives every test.
  std::unique_ptr<test::WindowManager> windowManager_;
  QTemporaryDir dir_;
  QString counterClip_, shortClip_;
  // A per-test trace file that the players started by this window write their pause notes to.
  QString trace_;
  fakes::FakePlatform fakes_;
  platform::LinuxFileSystem fileSystem_;
  platform::LinuxProcesses processes_{QStringLiteral(KIRU_APPDIR)};
  std::unique_ptr<platform::X11ForeignWindows> windows_;
  // Real file system, process launcher and X11 windows; the other services are fakes, so boxes
  // never block.
  std::unique_ptr<platform::Platform> platform_;
  WorkingFolders folders_;
  std::unique_ptr<TForm1> form_;
};

// Returns an empty path if the generator fails or runs longer than 60 seconds.
QString MainPreviewX11Test::makeClip(const QString& name, int seconds) {
  const QString path = dir_.filePath(QStringLiteral("src/") + name);
  QProcess gen;
  gen.start(QStringLiteral(KIRU_TEST_BIN "/mediagen"), {"--duration", QString::number(seconds), "--size", "320x240",
                                                        "--rate", QString::number(ClipRate), "--gop", "25", path});
  if (!gen.waitForFinished(60000) || gen.exitCode() != 0) return {};
  return path;
}

void MainPreviewX11Test::initTestCase() {
  QString why;
  windowManager_ = test::WindowManager::startIfAsked(&why);
  // An empty reason means the window manager was started, or none was asked for.
  QVERIFY2(why.isEmpty(), qPrintable(why));
  QVERIFY(dir_.isValid());
  QDir().mkpath(dir_.filePath(QStringLiteral("src")));
  QDir().mkpath(dir_.filePath(QStringLiteral("home")));
  counterClip_ = makeClip(QStringLiteral("counter.mp4"), 10);
  shortClip_ = makeClip(QStringLiteral("short.mp4"), 3);
  // Ten-second and three-second clips: the short one lets the end-of-clip test finish quickly.
  QVERIFY(!counterClip_.isEmpty() && !shortClip_.isEmpty());
  windows_ = std::make_unique<platform::X11ForeignWindows>();
  QVERIFY(windows_->connected());
  // windows_ is dereferenced here, so it must already be connected.
  platform_ = std::make_unique<platform::Platform>(platform::Platform{fakes_.dialogs, fakes_.shell, fileSystem_,
                                                                      processes_, fakes_.singleInstance, fakes_.power,
                                                                      *windows_, fakes_.notices});
  folders_ = fakes::RealToolsFolders(dir_.filePath(QStringLiteral("home")));
}

void MainPreviewX11Test::init() {
  // The players this window starts write their trace there.
  trace_ = dir_.filePath(QStringLiteral("trace-%1.txt").arg(QTest::currentTestFunction()));
  QFile::remove(trace_);
  qputenv("KIRU_PREVIEW_TRACE", QFile::encodeName(trace_));
  form_ = std::make_unique<TForm1>(*platform_, folders_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Both clips in one answer give exactly two rows.
  fakes_.dialogs.fileAnswers.push_back({counterClip_, shortClip_});
  form_->addButtonClick();
  QCOMPARE(form_->listview->count(), 2);
}

void MainPreviewX11Test::cleanup() {
  form_.reset();
  // Checked once, without waiting.
  QCOMPARE(playerProcesses(), 0);
}

jobs::JobRow* MainPreviewX11Test::rowOf(const QString& caption) const {
  for (int i = 0; i < form_->listview->count(); ++i)
    if (form_->listview->row(i)->caption() == caption) return form_->listview->row(i);
  return nullptr;
}

void MainPreviewX11Test::pressRow(jobs::JobRow* row) {
  QVERIFY(row);
  const QRect rect = form_->listview->visualItemRect(row);
  // Clicks 6 px in from the row's left edge at its vertical centre, in viewport coordinates.
  QTest::mouseClick(form_->listview->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 6, rect.center().y()));
}

void MainPreviewX11Test::click(QWidget* button) {
  // Fails the test instead of sending a click that a hidden or disabled button would ignore.
  QVERIFY(button->isVisible() && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
}

// The bar is moved first, and then press and release land on the handle at its new place. The
// release is what the window acts on; the value must still be the chosen second afterwards.
void MainPreviewX11Test::releaseBarAt(int second) {
  skin::TrackBar* bar = form_->TrackBar1;
  bar->setValue(second);
  const QPoint handle = test::sliderHandleCentre(*bar);
  QTest::mousePress(bar, Qt::LeftButton, {}, handle);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, handle);
  QCOMPARE(bar->value(), second);
}

// Counts running children started from the preview executable.
int MainPreviewX11Test::playerProcesses() { return test::RunningChildren(QStringLiteral(KIRU_APPDIR "/preview")); }

void MainPreviewX11Test::playsInsideThePanelPausesAndResumes() {
  pressRow(rowOf(QStringLiteral("counter.mp4")));
  click(form_->previewBtn);
  QVERIFY(form_->playerWindow());
  // Born inside the panel: its child, not a window of the desktop.
  QCOMPARE(test::parentOf(form_->playerWindow()), static_cast<unsigned long>(form_->playpanel->winId()));
  const platform::ProcessId player = form_->playerProcess();
  const int first = waitForShownFrame(*form_->playpanel);
  QVERIFY(first >= 0);
  QVERIFY(waitForFrameAfter(*form_->playpanel, first) > first);

  // Paused as a state the player reports, not a picture that stands still
  // for a while: after it took the key it draws nothing new.
  click(form_->pauseBtn);
  // Exactly one note means the player took a single pause key.
  QTRY_COMPARE_WITH_TIMEOUT(pauseNotes(), QByteArrayList{"paused"}, 10000);
  const int paused = shownFrameCounter(*form_->playpanel);
  QVERIFY(paused >= 0);
  // The clock must stop as well; then 700 ms with no new frame shows the pause holds.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->previewClockRuns(), 1000);
  QTest::qWait(700);
  QCOMPARE(shownFrameCounter(*form_->playpanel), paused);

  click(form_->previewBtn);
  // Play sends the key again, adding "playing", and must not start a new process.
  QTRY_COMPARE_WITH_TIMEOUT(pauseNotes(), QByteArrayList({"paused", "playing"}), 10000);
  QVERIFY(waitForFrameAfter(*form_->playpanel, paused) > paused);
  QCOMPARE(form_->playerProcess(), player);  // the same player went on
  QCOMPARE(playerProcesses(), 1);
}

void MainPreviewX11Test::releasingTheBarShowsTheReleasedSecond() {
  pressRow(rowOf(QStringLiteral("counter.mp4")));
  click(form_->previewBtn);
  QVERIFY(waitForShownFrame(*form_->playpanel) >= 0);
  releaseBarAt(5);
  QVERIFY(form_->playerWindow());
  QCOMPARE(form_->playPosition(), 5);
  // Seeking ends the old player and starts one at the new second.
  QCOMPARE(playerProcesses(), 1);  // the old player was ended
  const int shown = waitForShownFrame(*form_->playpanel);
  // Frames 125 to 199, meaning seconds 5 to 7, allow for frames shown before the grab.
  QVERIFY2(shown >= 5 * ClipRate && shown < 8 * ClipRate, qPrintable(QString("frame %1").arg(shown)));
}

void MainPreviewX11Test::theEndOfTheClipReturnsToLoaded() {
  pressRow(rowOf(QStringLiteral("short.mp4")));
  click(form_->previewBtn);
  QVERIFY(form_->previewClockRuns());
  // The short clip ends after about three seconds; its window is gone once the window returns to
  // Loaded.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->playerWindow(), 15000);
  QVERIFY(form_->previewBtn->isVisible() && form_->previewBtn->isEnabled());
  QVERIFY(!form_->pauseBtn->isVisible());
  QVERIFY(!form_->stopBtn->isEnabled());
  QCOMPARE(form_->TrackBar1->value(), 0);
  QCOMPARE(form_->pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:03"));
  QTRY_COMPARE_WITH_TIMEOUT(playerProcesses(), 0, test::PlayerTeardownMs);
}

void MainPreviewX11Test::snapshotWhilePausedHoldsThePausedSecond() {
  pressRow(rowOf(QStringLiteral("counter.mp4")));
  click(form_->previewBtn);
  QTRY_VERIFY_WITH_TIMEOUT(form_->playPosition() >= 2, 10000);
  click(form_->pauseBtn);
  const int second = form_->playPosition();
  click(form_->snapshotBtn);
  // The file is named after the source caption and the paused second, for example
  // counter.mp4-3.bmp.
  const QString picture = form_->snapshotDir() + QStringLiteral("counter.mp4-%1.bmp").arg(second);
  QImage image;
  QTRY_VERIFY_WITH_TIMEOUT(image.load(picture), 15000);
  const int counter = testmedia::readFrameCounterWith([&](int x, int y) { return qGray(image.pixel(x, y)); },
                                                      image.width(), image.height());
  // The snapshot must show the first frame of that second: second 3 gives counter 75.
  QCOMPARE(counter, second * ClipRate);
}

void MainPreviewX11Test::anotherRowStopsTheFirstPlayer() {
  pressRow(rowOf(QStringLiteral("counter.mp4")));
  click(form_->previewBtn);
  const platform::ProcessId player = form_->playerProcess();
  QVERIFY(player);
  pressRow(rowOf(QStringLiteral("short.mp4")));
  // The window id clears at once, while the process may take longer to exit.
  QCOMPARE(form_->playerWindow(), platform::ForeignWindowId(0));
  QCOMPARE(form_->videoNamelabel->text(), QStringLiteral("short.mp4"));
  QTRY_VERIFY_WITH_TIMEOUT(!processes_.isRunning(player), test::PlayerTeardownMs);
  QCOMPARE(playerProcesses(), 0);
}

void MainPreviewX11Test::noPlayerOutlivesClearOrTheWindow() {
  pressRow(rowOf(QStringLiteral("counter.mp4")));
  click(form_->previewBtn);
  // Clear must end the running player as well as empty the list.
  click(form_->clearBtn);
  QTRY_COMPARE_WITH_TIMEOUT(playerProcesses(), 0, test::PlayerTeardownMs);

  // Re-adds the clip so a player can run again for the window-destruction check.
  fakes_.dialogs.fileAnswers.push_back({counterClip_});
  form_->addButtonClick();
  pressRow(rowOf(QStringLiteral("counter.mp4")));
  click(form_->previewBtn);
  QCOMPARE(playerProcesses(), 1);
  form_.reset();  // the window's end ends the player before it returns
  QCOMPARE(playerProcesses(), 0);
}

QTEST_MAIN(MainPreviewX11Test)
#include "main_preview_x11_test.moc"
