// The real player playing inside a real Qt panel (its -parent), on a bare
// X server, under openbox and under Weston's XWayland: its window is born as
// the panel's child and fills it, keys, start second, unplayable files, the
// panel's end, and real time without a sound device.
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

class PlayerWindowTest : public QObject {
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
  void goneParentFailsTheStart();
  void playsInRealTimeWithoutSoundDevice();
  void followsPanelSizeAndEndsWithThePanel();
  void showsTurnedVideoUpright_data();
  void showsTurnedVideoUpright();

 private:
  // Starts the player inside the panel; its window there, 0 when none came.
  ForeignWindowId startInPanel(PlayerProcess& player, const QString& source, int second = 0,
                               const QStringList& environment = {});
  // The pause keys the player has taken so far, as its trace tells them.
  QByteArrayList pauseNotes() const { return kiru::test::PauseNotes(trace_); }

  std::unique_ptr<kiru::test::WindowManager> windowManager_;
  QTemporaryDir dir_;
  QString clip_;
  QString trace_;
  std::unique_ptr<QWidget> host_;
  QWidget* panel_ = nullptr;
  std::unique_ptr<kiru::platform::X11ForeignWindows> windows_;
};

void PlayerWindowTest::initTestCase() {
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

void PlayerWindowTest::init() {
  host_ = std::make_unique<QWidget>();
  host_->resize(400, 300);
  panel_ = new QWidget(host_.get());
  panel_->setGeometry(20, 20, 263, 196);  // the main window's playpanel
  QPalette palette = panel_->palette();
  palette.setColor(QPalette::Window, PanelColour);
  panel_->setPalette(palette);
  panel_->setAutoFillBackground(true);
  panel_->setAttribute(Qt::WA_DontCreateNativeAncestors);
  panel_->setAttribute(Qt::WA_NativeWindow);
  host_->show();
  QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  trace_ = dir_.filePath(QStringLiteral("trace-%1.txt").arg(QTest::currentTestFunction()));
  QFile::remove(trace_);
}

void PlayerWindowTest::cleanup() { host_.reset(); }

ForeignWindowId PlayerWindowTest::startInPanel(PlayerProcess& player, const QString& source, int second,
                                               const QStringList& environment) {
  const auto panel = static_cast<ForeignWindowId>(panel_->winId());
  if (!player.play(source, second, environment, panel)) return 0;
  return windows_->waitForWindow(Title, player.pid(), PatientLooks, panel);
}

void PlayerWindowTest::playsPausesAndQuitsInsidePanel() {
  PlayerProcess player;
  const ForeignWindowId window = startInPanel(player, clip_, 0, {"KIRU_PREVIEW_TRACE=" + trace_});
  QVERIFY(window);
  // Born inside: the panel's child from the start, filling it, never framed.
  QCOMPARE(parentOf(window), static_cast<Window>(panel_->winId()));
  QCOMPARE(geometryOf(window), QRect(0, 0, 263, 196));
  QCOMPARE(windows_->findWindow(Title, player.pid(), 0), ForeignWindowId(0));

  const int first = waitForShownFrame(*panel_);
  QVERIFY(first >= 0);
  QVERIFY(waitForFrameAfter(*panel_, first) > first);
  QCOMPARE(pixelsOf(grabPanel(*panel_), PanelColour), 0);  // the picture covers the panel

  // Three quick P's: each one counts, so the player ends up paused.
  for (int i = 0; i < 3; ++i) QVERIFY(windows_->sendKey(window, PauseKey));
  QTRY_COMPARE_WITH_TIMEOUT(pauseNotes(), QByteArrayList({"paused", "playing", "paused"}), 10000);
  // Paused is a state, not a picture that happens to stand still: the player
  // draws nothing after it took the key, as its trace and the panel show
  // over a few pictures' time, and moves on after one more.
  const int held = shownFrameCounter(*panel_);
  QVERIFY(held >= 0);
  QTest::qWait(4 * 1000 / ClipRate);
  QCOMPARE(kiru::test::PicturesSinceLastNote(trace_), 0);
  QCOMPARE(shownFrameCounter(*panel_), held);
  QVERIFY(windows_->sendKey(window, PauseKey));
  QVERIFY(waitForFrameAfter(*panel_, held) > held);
  QCOMPARE(pauseNotes().size(), 4);

  QVERIFY(windows_->sendKey(window, QuitKey));
  // The quit itself is measured in bench/preview; here only that it ends.
  QCOMPARE(player.waitForExit(kiru::test::PlayerTeardownMs), 0);
}

void PlayerWindowTest::startsAtTheFrameOfTheStartSecond() {
  PlayerProcess player;
  QElapsedTimer sinceStart;
  sinceStart.start();
  const ForeignWindowId window = startInPanel(player, clip_, 5);
  QVERIFY(window);
  QVERIFY(windows_->sendKey(window, PauseKey));
  const int shown = waitForShownFrame(*panel_);
  const int atMost = 5 * ClipRate + static_cast<int>(sinceStart.elapsed() * ClipRate / 1000) + 1;
  QVERIFY2(shown >= 5 * ClipRate && shown <= atMost,
           qPrintable(QString("frame %1, expected %2..%3").arg(shown).arg(5 * ClipRate).arg(atMost)));
}

void PlayerWindowTest::searchFindsTheProcessJustStarted() {
  PlayerProcess other;
  const ForeignWindowId otherWindow = startInPanel(other, clip_);
  QVERIFY(otherWindow);

  PlayerProcess player;
  const ForeignWindowId window = startInPanel(player, clip_);
  QVERIFY(window);
  QVERIFY(window != otherWindow);
  const auto panel = static_cast<ForeignWindowId>(panel_->winId());
  QCOMPARE(windows_->findWindow(Title, other.pid(), panel), otherWindow);
  QVERIFY(windows_->findWindow(Title, 0, panel) != 0);

  // Without -parent the player's window is a top-level one, found on the
  // desktop (in a manager's frame, if there is one).
  PlayerProcess alone;
  QVERIFY(alone.play(clip_));
  QVERIFY(windows_->waitForWindow(Title, alone.pid(), PatientLooks) != 0);
  QCOMPARE(windows_->findWindow(Title, alone.pid(), panel), ForeignWindowId(0));

  // A process without such a window: the search gives up after its looks.
  QCOMPARE(windows_->waitForWindow(Title, getpid(), 3, panel), ForeignWindowId(0));
  QCOMPARE(windows_->waitForWindow("Preview ", player.pid(), 1, panel), ForeignWindowId(0));
}

void PlayerWindowTest::unplayableSourceShowsMessage_data() {
  QTest::addColumn<QString>("source");
  QTest::newRow("truncated mp4") << QString::fromStdString(kiru::test::SharedMedia) +
                                        "/TRUNCATED_bbb_prog_10s_no-moov.mp4";
  QTest::newRow("cut mp4") << dir_.filePath("cut.mp4");
  QTest::newRow("not media") << KIRU_SOURCE_DIR "/CMakeLists.txt";
  QTest::newRow("missing") << dir_.filePath("no such clip.mp4");
  QTest::newRow("folder") << dir_.path();
}

void PlayerWindowTest::unplayableSourceShowsMessage() {
  QFETCH(QString, source);
  if (QTest::currentDataTag() == QByteArray("truncated mp4") && !kiru::test::HaveSharedMedia()) {
    QSKIP(kiru::test::NoSharedMediaReason);
  }
  PlayerProcess player;
  const ForeignWindowId window = startInPanel(player, source);
  QVERIFY(window);
  QTRY_VERIFY_WITH_TIMEOUT(brightPixels(grabPanel(*panel_)) > 50, 5000);  // the message's letters
  QVERIFY(player.running());
  QVERIFY(windows_->sendKey(window, QuitKey));
  QCOMPARE(player.waitForExit(kiru::test::PlayerTeardownMs), 0);
}

void PlayerWindowTest::goneParentFailsTheStart() {
  auto* gone = new QWidget(host_.get());
  gone->setAttribute(Qt::WA_NativeWindow);
  const auto id = static_cast<unsigned long>(gone->winId());
  delete gone;
  XSync(display(), False);
  PlayerProcess player;
  // Its own refusal, not the end that Xlib's default error handler would
  // make of the same fault with the same exit code.
  const QString errors = dir_.filePath("gone-parent.err");
  player.setErrorFile(errors);
  QVERIFY(player.play(clip_, 0, {}, id));
  QCOMPARE(player.waitForExit(kiru::test::PlayerTeardownMs), 1);
  QFile said(errors);
  QVERIFY(said.open(QIODevice::ReadOnly));
  QCOMPARE(said.readAll(), QByteArray("preview: cannot open a window: the parent window is gone\n"));
}

void PlayerWindowTest::playsInRealTimeWithoutSoundDevice() {
  PlayerProcess player;
  // A driver that does not exist stands for a machine without sound.
  const ForeignWindowId window =
      startInPanel(player, clip_, 0, {"SDL_AUDIODRIVER=no-such-driver", "KIRU_PREVIEW_TRACE=" + trace_});
  QVERIFY(window);
  // Real time judged from outside: the counter in the panel read at two
  // moments of our own clock, each read bracketed by the clock.
  QVERIFY(waitForShownFrame(*panel_) >= 0);
  QElapsedTimer clock;
  clock.start();
  const auto readAt = [&](qint64& before, qint64& after) {
    int frame = -1;
    // A picture caught while it is drawn reads as none: read again.
    for (int i = 0; i < 20 && frame < 0; ++i) {
      before = clock.elapsed();
      frame = shownFrameCounter(*panel_);
      after = clock.elapsed();
    }
    return frame;
  };
  qint64 fromBefore = 0, fromAfter = 0, toBefore = 0, toAfter = 0;
  const int from = readAt(fromBefore, fromAfter);
  QTest::qWait(3000);
  const int to = readAt(toBefore, toAfter);
  QVERIFY(from >= 0 && to >= 0);
  QVERIFY(windows_->sendKey(window, QuitKey));
  QCOMPARE(player.waitForExit(kiru::test::PlayerTeardownMs), 0);

  const double played = static_cast<double>(to - from) / ClipRate;
  // The reads took time of their own: the wall time between the two
  // pictures lies between these bounds, give or take a picture's time.
  const double shortest = (toBefore - fromAfter) / 1000.0 - 1.0 / ClipRate;
  const double longest = (toAfter - fromBefore) / 1000.0 + 1.0 / ClipRate;
  QVERIFY2(played > shortest * 0.9 && played < longest * 1.1,
           qPrintable(QString("played %1 s in %2..%3 s").arg(played).arg(shortest).arg(longest)));

  QFile trace(trace_);
  QVERIFY(trace.open(QIODevice::ReadOnly));
  QVERIFY(trace.readAll().contains("audio dummy"));  // the clock was the dummy sound device's
}

void PlayerWindowTest::followsPanelSizeAndEndsWithThePanel() {
  PlayerProcess player;
  const ForeignWindowId window = startInPanel(player, clip_);
  QVERIFY(window);
  panel_->resize(300, 225);
  QTRY_COMPARE_WITH_TIMEOUT(geometryOf(window), QRect(0, 0, 300, 225), 5000);
  QVERIFY(waitForShownFrame(*panel_) >= 0);
  QCOMPARE(pixelsOf(grabPanel(*panel_), PanelColour), 0);

  // The panel's end takes the window with it; the player ends by itself.
  delete panel_;
  panel_ = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(!player.running(), kiru::test::PlayerTeardownMs);
  QCOMPARE(player.waitForExit(0), 0);
}

void PlayerWindowTest::showsTurnedVideoUpright_data() {
  QTest::addColumn<int>("degrees");
  QTest::newRow("90") << 90;
  QTest::newRow("180") << 180;
  QTest::newRow("270") << 270;
}

void PlayerWindowTest::showsTurnedVideoUpright() {
  QFETCH(int, degrees);
  const QString clip = dir_.filePath(QString("turned%1.mp4").arg(degrees));
  QProcess gen;
  gen.start(KIRU_TEST_BIN "/mediagen",
            {"--duration", "3", "--size", "320x240", "--rotate", QString::number(degrees), clip});
  QVERIFY(gen.waitForFinished(60000));
  QCOMPARE(gen.exitCode(), 0);
  PlayerProcess player;
  const ForeignWindowId window = startInPanel(player, clip);
  QVERIFY(window);
  // The counter reads right only when the picture stands the right way up:
  // turned, most numbers do not read at all, and the few that do (00020
  // upside down reads 02000) fall outside the clip's 75 frames.
  QVERIFY(waitForShownFrame(*panel_, [](int frame) { return frame >= 10 && frame < 3 * ClipRate; }) >= 0);
}

QTEST_MAIN(PlayerWindowTest)
#include "player_window_test.moc"
