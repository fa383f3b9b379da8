// The real player adopted into a real Qt panel under Xvfb, bare and under
// openbox: search, adoption, keys, start second, unplayable files and timing
// without a sound device.
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "desktop/panel_picture.h"
#include "desktop/window_manager.h"
#include "desktop/window_state.h"
#include "media/shared_media.h"
#include "platform/x11_foreign_window.h"
#include "tools/tool_contract.h"
#include "x11/tools/preview/player_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using kiru::platform::ForeignWindowId;
using kiru::test::grabPanel;
using kiru::test::parentOf;
using kiru::test::pixelsOf;
using kiru::test::PlayerProcess;
using kiru::test::shownFrameCounter;
using kiru::test::waitForFrameAfter;
using kiru::test::waitForShownFrame;

namespace {

const QString Title = QString::fromLatin1(kiru::tools::PlayerWindowTitle.data(), kiru::tools::PlayerWindowTitle.size());
constexpr int PauseKey = kiru::tools::PlayerPauseKey;
constexpr int QuitKey = kiru::tools::PlayerQuitKey;
// Looks (50 ms apart) until the player's window shows: these tests are about the
// window, not the search's budget, and a loaded machine can take seconds to start
// a player.
constexpr int PatientLooks = 1200;
constexpr int ClipRate = 25;
const QColor PanelColour(255, 0, 255);

Display* display() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(); }

// A top-level window again: a child of the root, or in the frame of a window
// manager that manages it.
bool onDesktop(Window window) {
  if (parentOf(window) == DefaultRootWindow(display())) return true;
  return kiru::test::wmStateOf(display(), window) == NormalState;
}

QRect geometryOf(Window window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display(), window, &a)) return {};
  return {a.x, a.y, a.width, a.height};
}

int brightPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) > 180;
  return n;
}

}  // namespace

class AdoptPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void playsPausesAndQuitsInsidePanel();
  void startsAtTheFrameOfTheStartSecond();
  void searchFindsTheProcessJustStarted();
  void unplayableSourceShowsMessage_data();
  void unplayableSourceShowsMessage();
  void playsInRealTimeWithoutSoundDevice();
  void followsPanelSizeAndSurvivesPanel();
  void showsTurnedVideoUpright_data();
  void showsTurnedVideoUpright();
  void adoptsTwentyTimesInARow();

 private:
  ForeignWindowId startAndAdopt(PlayerProcess& player, const QString& source, int second = 0,
                                const QStringList& environment = {});

  std::unique_ptr<kiru::test::WindowManager> windowManager_;
  QTemporaryDir dir_;
  QString clip_;
  std::unique_ptr<QWidget> host_;
  QWidget* panel_ = nullptr;
  std::unique_ptr<kiru::platform::X11ForeignWindows> windows_;
};

void AdoptPlayerTest::initTestCase() {
  QString why;
  windowManager_ = kiru::test::WindowManager::startIfAsked(&why);
  QVERIFY2(why.isEmpty(), qPrintable(why));
  QVERIFY(dir_.isValid());
  clip_ = dir_.filePath("counter.mp4");
  QProcess gen;
  gen.start(KIRU_TEST_BIN "/mediagen",
            {"--duration", "10", "--size", "320x240", "--rate", QString::number(ClipRate), "--gop", "25", clip_});
  QVERIFY(gen.waitForFinished(60000));
  QCOMPARE(gen.exitCode(), 0);
  // Half of the clip: its index, written at the end, is lost.
  const QString cut = dir_.filePath("cut.mp4");
  QVERIFY(QFile::copy(clip_, cut));
  QVERIFY(QFile::resize(cut, QFileInfo(cut).size() / 2));
  windows_ = std::make_unique<kiru::platform::X11ForeignWindows>();
  QVERIFY(windows_->connected());
}

void AdoptPlayerTest::init() {
  host_ = std::make_unique<QWidget>();
  host_->resize(400, 300);
  panel_ = new QWidget(host_.get());
  panel_->setGeometry(20, 20, 263, 196);  // the main window's playpanel
  QPalette palette = panel_->palette();
  palette.setColor(QPalette::Window, PanelColour);
  panel_->setPalette(palette);
  panel_->setAutoFillBackground(true);
  host_->show();
  QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
}

void AdoptPlayerTest::cleanup() { host_.reset(); }

ForeignWindowId AdoptPlayerTest::startAndAdopt(PlayerProcess& player, const QString& source, int second,
                                               const QStringList& environment) {
  if (!player.play(source, second, environment)) return 0;
  const ForeignWindowId window = windows_->waitForWindow(Title, player.pid(), PatientLooks);
  if (!window || !windows_->adopt(window, *panel_)) return 0;
  return window;
}

void AdoptPlayerTest::playsPausesAndQuitsInsidePanel() {
  PlayerProcess player;
  const ForeignWindowId window = startAndAdopt(player, clip_);
  QVERIFY(window);
  QCOMPARE(parentOf(window), static_cast<Window>(panel_->winId()));
  QTRY_COMPARE_WITH_TIMEOUT(geometryOf(window), QRect(0, 0, 263, 196), 5000);

  const int first = waitForShownFrame(*panel_);
  QVERIFY(first >= 0);
  QVERIFY(waitForFrameAfter(*panel_, first) > first);
  QCOMPARE(pixelsOf(grabPanel(*panel_), PanelColour), 0);  // the picture covers the panel

  // Three quick P's: each one counts, so the player ends up paused.
  for (int i = 0; i < 3; ++i) QVERIFY(windows_->sendKey(window, PauseKey));
  // A picture already on its way may still land, later on a loaded machine:
  // wait until the counter holds still, then it must stay still.
  int paused = -1;
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        paused = shownFrameCounter(*panel_);
        QTest::qWait(400);
        return paused >= 0 && shownFrameCounter(*panel_) == paused;
      }(),
      5000);
  QTest::qWait(700);
  QCOMPARE(shownFrameCounter(*panel_), paused);

  QVERIFY(windows_->sendKey(window, PauseKey));
  QVERIFY(waitForFrameAfter(*panel_, paused) > paused);

  QVERIFY(windows_->sendKey(window, QuitKey));
  // The quit itself is measured in bench/preview; here only that it ends.
  QCOMPARE(player.waitForExit(3000), 0);
}

void AdoptPlayerTest::startsAtTheFrameOfTheStartSecond() {
  PlayerProcess player;
  QElapsedTimer sinceStart;
  sinceStart.start();
  const ForeignWindowId window = startAndAdopt(player, clip_, 5);
  QVERIFY(window);
  QVERIFY(windows_->sendKey(window, PauseKey));
  const int shown = waitForShownFrame(*panel_);
  const int atMost = 5 * ClipRate + static_cast<int>(sinceStart.elapsed() * ClipRate / 1000) + 1;
  QVERIFY2(shown >= 5 * ClipRate && shown <= atMost,
           qPrintable(QString("frame %1, expected %2..%3").arg(shown).arg(5 * ClipRate).arg(atMost)));
}

void AdoptPlayerTest::searchFindsTheProcessJustStarted() {
  PlayerProcess other;
  QVERIFY(other.play(clip_));
  const ForeignWindowId otherWindow = windows_->waitForWindow(Title, other.pid(), PatientLooks);
  QVERIFY(otherWindow);

  PlayerProcess player;
  QVERIFY(player.play(clip_));
  const ForeignWindowId window = windows_->waitForWindow(Title, player.pid(), PatientLooks);
  QVERIFY(window);
  QVERIFY(window != otherWindow);
  QCOMPARE(windows_->findWindow(Title, other.pid()), otherWindow);
  QVERIFY(windows_->findWindow(Title, 0) != 0);

  // A process without such a window: the search gives up after its looks.
  QCOMPARE(windows_->waitForWindow(Title, getpid(), 3), ForeignWindowId(0));
  QCOMPARE(windows_->waitForWindow("Preview ", player.pid(), 1), ForeignWindowId(0));
}

void AdoptPlayerTest::unplayableSourceShowsMessage_data() {
  QTest::addColumn<QString>("source");
  QTest::newRow("truncated mp4") << QString::fromStdString(kiru::test::SharedMedia) +
                                        "/TRUNCATED_bbb_prog_10s_no-moov.mp4";
  QTest::newRow("cut mp4") << dir_.filePath("cut.mp4");
  QTest::newRow("not media") << KIRU_SOURCE_DIR "/CMakeLists.txt";
  QTest::newRow("missing") << dir_.filePath("no such clip.mp4");
  QTest::newRow("folder") << dir_.path();
}

void AdoptPlayerTest::unplayableSourceShowsMessage() {
  QFETCH(QString, source);
  if (QTest::currentDataTag() == QByteArray("truncated mp4") && !kiru::test::HaveSharedMedia()) {
    QSKIP(kiru::test::NoSharedMediaReason);
  }
  PlayerProcess player;
  const ForeignWindowId window = startAndAdopt(player, source);
  QVERIFY(window);
  QTRY_VERIFY_WITH_TIMEOUT(brightPixels(grabPanel(*panel_)) > 50, 5000);  // the message's letters
  QTest::qWait(500);
  QVERIFY(player.running());
  QVERIFY(windows_->sendKey(window, QuitKey));
  QCOMPARE(player.waitForExit(3000), 0);
}

void AdoptPlayerTest::playsInRealTimeWithoutSoundDevice() {
  const QString tracePath = dir_.filePath("trace.txt");
  PlayerProcess player;
  // A driver that does not exist stands for a machine without sound.
  const ForeignWindowId window =
      startAndAdopt(player, clip_, 0, {"SDL_AUDIODRIVER=no-such-driver", "KIRU_PREVIEW_TRACE=" + tracePath});
  QVERIFY(window);
  QTest::qWait(3000);
  QVERIFY(windows_->sendKey(window, QuitKey));
  QCOMPARE(player.waitForExit(3000), 0);

  QFile trace(tracePath);
  QVERIFY(trace.open(QIODevice::ReadOnly));
  bool dummy = false;
  QList<QByteArrayList> pictures;
  while (!trace.atEnd()) {
    const QByteArrayList f = trace.readLine().simplified().split(' ');
    if (f.value(0) == "note" && f.mid(2).join(' ') == "audio dummy") dummy = true;
    if (f.value(0) == "picture") pictures.append(f);
  }
  QVERIFY(dummy);
  QVERIFY(pictures.size() > 20);
  const double wall = (pictures.last()[1].toLongLong() - pictures.first()[1].toLongLong()) / 1e9;
  const double played = pictures.last()[2].toDouble() - pictures.first()[2].toDouble();
  // The sound clock is in charge: pictures follow it, and it runs in real time.
  QVERIFY2(played > wall * 0.9 && played < wall * 1.1,
           qPrintable(QString("played %1 s in %2 s").arg(played).arg(wall)));
}

void AdoptPlayerTest::followsPanelSizeAndSurvivesPanel() {
  PlayerProcess player;
  const ForeignWindowId window = startAndAdopt(player, clip_);
  QVERIFY(window);
  panel_->resize(300, 225);
  QTRY_COMPARE_WITH_TIMEOUT(geometryOf(window), QRect(0, 0, 300, 225), 5000);
  QVERIFY(waitForShownFrame(*panel_) >= 0);
  QCOMPARE(pixelsOf(grabPanel(*panel_), PanelColour), 0);

  delete panel_;  // the window goes back to the desktop, not down with the panel
  panel_ = nullptr;
  // A bound, not a timing: on a loaded machine a window manager can take
  // seconds to frame the window it is handed.
  QTRY_VERIFY_WITH_TIMEOUT(onDesktop(window), 15000);
  QTest::qWait(500);
  QVERIFY(player.running());
  QVERIFY(windows_->sendKey(window, QuitKey));
  QCOMPARE(player.waitForExit(3000), 0);
}

void AdoptPlayerTest::showsTurnedVideoUpright_data() {
  QTest::addColumn<int>("degrees");
  QTest::newRow("90") << 90;
  QTest::newRow("180") << 180;
  QTest::newRow("270") << 270;
}

void AdoptPlayerTest::showsTurnedVideoUpright() {
  QFETCH(int, degrees);
  const QString clip = dir_.filePath(QString("turned%1.mp4").arg(degrees));
  QProcess gen;
  gen.start(KIRU_TEST_BIN "/mediagen",
            {"--duration", "3", "--size", "320x240", "--rotate", QString::number(degrees), clip});
  QVERIFY(gen.waitForFinished(60000));
  QCOMPARE(gen.exitCode(), 0);
  PlayerProcess player;
  const ForeignWindowId window = startAndAdopt(player, clip);
  QVERIFY(window);
  // The counter reads right only when the picture stands the right way up:
  // turned, most numbers do not read at all, and the few that do (00020
  // upside down reads 02000) fall outside the clip's 75 frames.
  QVERIFY(waitForShownFrame(*panel_, [](int frame) { return frame >= 10 && frame < 3 * ClipRate; }) >= 0);
}

// A window manager that is still un-managing the withdrawn window when we
// re-parent it takes it back; each of these adoptions has to stay put.
void AdoptPlayerTest::adoptsTwentyTimesInARow() {
  const auto holder = static_cast<Window>(panel_->winId());
  int inPanel = 0;
  for (int round = 1; round <= 20; ++round) {
    PlayerProcess player;
    const ForeignWindowId window = startAndAdopt(player, clip_);
    QVERIFY2(window, qPrintable(QString("round %1: not adopted").arg(round)));
    QVERIFY2(waitForShownFrame(*panel_) >= 0, qPrintable(QString("round %1: no picture").arg(round)));
    inPanel += parentOf(window) == holder && pixelsOf(grabPanel(*panel_), PanelColour) == 0;
    QVERIFY(windows_->sendKey(window, QuitKey));
    // A bound, not a timing: a loaded machine can take seconds to tear a player down.
    QVERIFY2(player.waitForExit(10000) == 0, qPrintable(QString("round %1: the player did not quit").arg(round)));
  }
  QCOMPARE(inPanel, 20);
}

QTEST_MAIN(AdoptPlayerTest)
#include "adopt_player_test.moc"
