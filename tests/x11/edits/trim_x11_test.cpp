// The trim dialog under openbox with the real player and encoder and a clip
// with a burnt-in frame counter: the dialog's player plays inside its panel
// and keeps playing when its picture is clicked, a moved bar restarts it at
// the new second, the end of the source puts the bar at the selection start,
// and OK then Start converts exactly the chosen range.
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/main_window.h"
#include "desktop/own_children.h"
#include "desktop/panel_picture.h"
#include "desktop/window_manager.h"
#include "e2e/tools/zentrix/media_check.h"
#include "edits/time_mask_edit.h"
#include "edits/trim_dialog.h"
#include "fakes/fake_platform.h"
#include "fakes/real_tools_platform.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/x11_foreign_window.h"
#include "preview/embedded_player.h"
#include "skin/picture_button.h"
#include "skin/track_bar.h"
#include "x11/tools/preview/player_process.h"

using kiru::TtrimFrm;

namespace {

constexpr int Rate = 25;
const QString ClipDuration = QStringLiteral("00:00:06.40");

// Players of this test still running.
int runningPlayers() { return kiru::test::RunningChildren(QStringLiteral(KIRU_APPDIR "/preview")); }

double Seconds(const std::string& milliseconds) { return std::stod(milliseconds) / 1000.0; }

}  // namespace

class TrimX11Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<kiru::test::WindowManager> openbox_;
  QTemporaryDir dir_;
  QString clip_;
  kiru::platform::LinuxProcesses processes_{QStringLiteral(KIRU_APPDIR)};
  kiru::platform::LinuxFileSystem fileSystem_;
  std::unique_ptr<kiru::platform::X11ForeignWindows> windows_;
  std::unique_ptr<kiru::fakes::FakePlatform> fake_;
  std::unique_ptr<kiru::platform::Platform> bundle_;
  std::unique_ptr<kiru::TForm1> form_;
  kiru::jobs::JobRow* row_ = nullptr;

  // Opens the dialog with the Trim button and runs body while it is shown;
  // Cancel afterwards unless the body closed it.
  void WithDialog(const std::function<void(TtrimFrm&)>& body) {
    QTimer::singleShot(0, this, [&] {
      TtrimFrm& dialog = *form_->trimFrm();
      body(dialog);
      if (dialog.isVisible()) dialog.BitBtn5->click();
    });
    form_->trimBtnClick();
  }

  QString Output(const QString& name) const { return dir_.filePath("out/" + name); }

 private slots:
  void initTestCase() {
    QString why;
    openbox_ = kiru::test::WindowManager::startIfAsked(&why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(dir_.isValid());
    QVERIFY(QDir().mkpath(dir_.filePath("out")));
    clip_ = dir_.filePath("counter.mp4");
    QProcess gen;
    gen.start(KIRU_TEST_BIN "/mediagen", {"--duration", "6.4", "--rate", QString::number(Rate), "--gop", "25", clip_});
    QVERIFY(gen.waitForFinished(60000));
    QCOMPARE(gen.exitCode(), 0);
    windows_ = std::make_unique<kiru::platform::X11ForeignWindows>();
    QVERIFY(windows_->connected());
  }

  void init() {
    fake_ = std::make_unique<kiru::fakes::FakePlatform>();
    bundle_ = std::make_unique<kiru::platform::Platform>(
        kiru::platform::Platform{fake_->dialogs, fake_->shell, fileSystem_, processes_, fake_->singleInstance,
                                 fake_->power, *windows_, fake_->notices});
    form_ = std::make_unique<kiru::TForm1>(*bundle_, kiru::fakes::RealToolsFolders(dir_.filePath("home")));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    row_ = form_->listview->addRow({"counter.mp4", "1 MB", ClipDuration, "counter.mp4", "ready"},
                                   kiru::fakes::SampleJob(clip_, Output("counter.mp4"), ClipDuration));
  }

  void cleanup() {
    form_.reset();
    QTRY_COMPARE_WITH_TIMEOUT(runningPlayers(), 0, kiru::test::PlayerTeardownMs);
  }

  void playsInItsPanelAndAClickOnThePictureKeepsItPlaying() {
    WithDialog([&](TtrimFrm& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      d.playBtn->click();
      QVERIFY(d.player().window() != 0);
      QCOMPARE(kiru::test::parentOf(d.player().window()), d.playpanel->winId());
      const int first = kiru::test::waitForShownFrame(*d.playpanel);
      QVERIFY(first >= 0);
      QVERIFY(kiru::test::waitForFrameAfter(*d.playpanel, first) > first);

      // A real click on the picture, through the window manager.
      const QPoint centre = d.playpanel->mapToGlobal(d.playpanel->rect().center());
      QCOMPARE(QProcess::execute("xdotool",
                                 {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"}),
               0);
      const int clicked = kiru::test::waitForShownFrame(*d.playpanel);
      QVERIFY(clicked >= 0);
      // Two ticks of the dialog's clock later it still plays.
      QTRY_VERIFY_WITH_TIMEOUT(d.player().position() >= 2, 5000);
      QVERIFY(kiru::test::waitForFrameAfter(*d.playpanel, clicked) > clicked);
      QVERIFY(d.player().clockRuns());
      QVERIFY(d.player().window() != 0);
      QVERIFY(d.pauseBtn->isVisible());
      QCOMPARE(runningPlayers(), 1);
    });
    // Closing the dialog ends its player.
    QTRY_COMPARE_WITH_TIMEOUT(runningPlayers(), 0, kiru::test::PlayerTeardownMs);
  }

  void movingTheBarRestartsAtTheNewSecond() {
    WithDialog([&](TtrimFrm& d) {
      d.playBtn->click();
      QVERIFY(d.player().window() != 0);
      d.TrackBar1->setValue(4);
      // The next tick sees the moved bar and starts a player at second 4
      // (an X server may give the new window the old one's id).
      QTRY_VERIFY_WITH_TIMEOUT(d.player().position() >= 4 && d.player().window() != 0, 5000);
      QCOMPARE(kiru::test::parentOf(d.player().window()), d.playpanel->winId());
      const int shown = kiru::test::waitForShownFrame(*d.playpanel, [](int frame) { return frame >= 4 * Rate; });
      // The new player began at second 4: its pictures are of seconds 4 and 5.
      QVERIFY2(shown >= 4 * Rate && shown < 6 * Rate + 10, qPrintable(QString("frame %1").arg(shown)));
      QCOMPARE(runningPlayers(), 1);
    });
  }

  void endOfTheSourcePutsTheBarAtTheSelectionStart() {
    WithDialog([&](TtrimFrm& d) {
      d.TrackBar1->setValue(2);
      d.startBtn->click();
      QCOMPARE(d.TrackBar1->selectionStart(), 2);
      d.TrackBar1->setValue(4);
      d.playBtn->click();
      QVERIFY(d.player().window() != 0);
      QTRY_VERIFY_WITH_TIMEOUT(d.playBtn->isVisible(), 8000);
      QCOMPARE(d.TrackBar1->value(), 2);
      QCOMPARE(d.StaticText1->text(), QStringLiteral("00:00:02"));
      QCOMPARE(d.player().window(), kiru::platform::ForeignWindowId(0));
      QTRY_COMPARE_WITH_TIMEOUT(runningPlayers(), 0, kiru::test::PlayerTeardownMs);  // Q ended it
    });
  }

  void okThenStartConvertsTheChosenRange() {
    WithDialog([&](TtrimFrm& d) {
      d.TrackBar1->setValue(2);
      d.startBtn->click();
      d.TrackBar1->setValue(5);
      d.endBtn->click();
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:00:03"));
      d.BitBtn3->click();
    });
    row_->record.OutputPath = Output("range.mp4");
    QCOMPARE(row_->record.StartTime, QStringLiteral("00:00:02"));
    QCOMPARE(row_->record.ClipLength, QStringLiteral("00:00:03"));
    form_->startButtonClick();
    QCOMPARE(row_->status(), QStringLiteral("100%"));
    const std::string out = Output("range.mp4").toStdString();
    const auto pictures = kiru::test::decodePictures(out);
    QVERIFY(!pictures.empty());
    QCOMPARE(pictures.front().counter(), 2 * Rate);
    QCOMPARE(pictures.back().counter(), 5 * Rate - 1);
    QVERIFY(std::abs(Seconds(kiru::test::mediaInfo(out, "Video;%Duration%")) - 3.0) <= 1.0 / Rate + 1e-6);
  }

  void untrimmedJobConvertsTheWholeSource() {
    row_->record.OutputPath = Output("whole.mp4");
    form_->startButtonClick();
    QCOMPARE(row_->status(), QStringLiteral("100%"));
    const std::string out = Output("whole.mp4").toStdString();
    const double video = Seconds(kiru::test::mediaInfo(out, "Video;%Duration%"));
    QVERIFY2(std::abs(video - 6.4) <= 1.0 / Rate + 1e-6, qPrintable(QString::number(video)));
    const auto pictures = kiru::test::decodePictures(out);
    QCOMPARE(pictures.back().counter(), 160 - 1);  // 6.4 s at 25 frames a second
  }
};

QTEST_MAIN(TrimX11Test)
#include "trim_x11_test.moc"
