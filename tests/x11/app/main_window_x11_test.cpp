// The real main window on an X server: its cut corners reach the screen,
// its picture buttons follow the mouse, a drag on its background moves it,
// with and without a window manager and after a preview has played, and
// minimising takes the log window along.
#include <QCursor>
#include <QDeadlineTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/log_window.h"
#include "desktop/panel_picture.h"
#include "desktop/pointer.h"
#include "desktop/window_manager.h"
#include "fakes/fake_platform.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "media/generate.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/window_move.h"
#include "platform/x11_foreign_window.h"
#include "skin/skin_art.h"

// Xlib last: its macros clash with Qt's names.
#include "desktop/window_state.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace kiru;

namespace {

// Where the window's top left corner really is on the screen.
QPoint ScreenPosition(QWidget& window) {
  Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, static_cast<Window>(window.winId()), DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {x, y};
}

// Presses on the window's background, moves the pointer until the window
// has started to follow, goes on to `by` from the press, and releases.
// Returns how far the window moved.
// `nudges` tells how many one-pixel steps the pointer took before the
// window began to move: a manager counts the drag from where the pointer was
// when it took the move over, which may be after some of them.
QPoint DragBackground(QWidget& window, QPoint from, QPoint by, int* nudges = nullptr) {
  // Measured on the server: the toolkit may hear of a manager's moves late.
  const QPoint start = ScreenPosition(window);
  const QPoint press = window.mapToGlobal(from);
  if (!test::movePointer(press) || !test::xdotool({"mousedown", "1"})) return {};
  // Whoever moves the window (the manager or the window itself) starts on
  // the first motion it sees after the press.
  int step = 0;
  while (step < 100 && ScreenPosition(window) == start) {
    ++step;
    test::xdotool({"mousemove", QString::number(press.x() + step), QString::number(press.y() + step)});
    QTest::qWait(20);
  }
  if (nudges) *nudges = step;
  test::xdotool({"mousemove", QString::number(press.x() + by.x()), QString::number(press.y() + by.y())});
  // The last configure notice may still be on its way.
  QDeadlineTimer settled(10000);
  const auto followed = [&] {
    const QPoint lag = by - (ScreenPosition(window) - start);
    // Without a manager the window follows the pointer from the press itself.
    const int allowed = nudges ? step : 0;
    return lag.x() == lag.y() && lag.x() >= 0 && lag.x() <= allowed;
  };
  while (!followed() && !settled.hasExpired()) QTest::qWait(20);
  test::xdotool({"mouseup", "1"});
  return ScreenPosition(window) - start;
}

// Whether a window manager has taken the window over: it puts WM_STATE on
// the windows it manages.
bool ManagedByAWindowManager(QWidget& window) {
  Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int read = XGetWindowProperty(display, static_cast<Window>(window.winId()), wmState, 0, 2, False, wmState,
                                      &type, &format, &items, &after, &data);
  if (data) XFree(data);
  return read == Success && items > 0;
}

int Distance(QRgb a, QRgb b) {
  return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

}  // namespace

class MainWindowX11Test : public QObject {
  Q_OBJECT

 private slots:
  void cornersAreCutOnScreen() {
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    form.move(40, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage picture = skin::MainBackground();
    // Poll until the window's picture is on the screen, then compare.
    QImage screen;
    QTRY_VERIFY_WITH_TIMEOUT((screen = QGuiApplication::primaryScreen()->grabWindow(0, 40, 30, 795, 562).toImage(),
                              Distance(screen.pixel(397, 14), picture.pixel(397, 14)) < 12),
                             10000);
    // Inside the window the background picture shows; in the cut corners
    // whatever lies behind the window does.
    for (QPoint inside : {QPoint(9, 1), QPoint(1, 9), QPoint(785, 560), QPoint(500, 300)})
      QVERIFY2(Distance(screen.pixel(inside), picture.pixel(inside)) < 12,
               qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
    int cutCorners = 0;
    for (QPoint corner : {QPoint(0, 0), QPoint(794, 0), QPoint(0, 561), QPoint(794, 561)})
      if (Distance(screen.pixel(corner), picture.pixel(corner)) >= 12) ++cutCorners;
    // A corner of the desktop could happen to share the picture's colour; all
    // four can't.
    QVERIFY(cutCorners >= 3);
  }

  void pictureButtonsFollowTheMouse() {
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    form.move(40, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    using skin::ButtonState;
    QCOMPARE(form.addButton->shownState(), ButtonState::Normal);
    QCursor::setPos(form.addButton->mapToGlobal(QPoint(10, 50)));  // over its caption label
    QTRY_COMPARE_WITH_TIMEOUT(form.addButton->shownState(), ButtonState::Hover, 10000);
    QCursor::setPos(form.mapToGlobal(QPoint(300, 300)));
    QTRY_COMPARE_WITH_TIMEOUT(form.addButton->shownState(), ButtonState::Normal, 10000);
  }

  void dragOnTheBackgroundMovesTheWindow() {
    // As the program has it, so the window hears where a manager moved it.
    const platform::MovedWindowWatch movedWindowWatch;
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    form.move(40, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    std::unique_ptr<test::WindowManager> manager;
    if (!test::onWeston()) {
      // No window manager: the window follows the mouse itself.
      QCOMPARE(DragBackground(form, QPoint(300, 14), QPoint(120, 70)), QPoint(120, 70));
      QString why;
      manager = test::WindowManager::startOpenbox(&why);
      QVERIFY2(manager, qPrintable(why));
    }

    // Under a window manager, which moves it on the window's request.
    QTRY_VERIFY_WITH_TIMEOUT(ManagedByAWindowManager(form), 20000);
    // Taking the window over moves it into the manager's frame: press where
    // it is now, not where it was.
    QTRY_COMPARE_WITH_TIMEOUT(form.mapToGlobal(QPoint(0, 0)), ScreenPosition(form), 20000);
    int nudges = 0;
    const QPoint lag = QPoint(-90, 50) - DragBackground(form, QPoint(300, 14), QPoint(-90, 50), &nudges);
    // The window went with the pointer, counted from where the manager took
    // the move over: somewhere in the first nudges.
    QCOMPARE(lag.x(), lag.y());
    QVERIFY2(lag.x() >= 0 && lag.x() <= nudges,
             qPrintable(QStringLiteral("lag %1 after %2 nudges").arg(lag.x()).arg(nudges)));
    // The window knows where it went, so its boxes stand at their places.
    QTRY_COMPARE_WITH_TIMEOUT(form.mapToGlobal(QPoint(0, 0)), ScreenPosition(form), 10000);
  }

  // The preview's panel has a native window of its own for the player; a
  // press on the background still reaches the top-level window, so the
  // drag starts where the press was and not at the last Play click.
  void dragAfterAPreviewMovesTheWindowByTheDrag() {
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    QVERIFY(testmedia::Generate(clip, {"--duration", "5", "--size", "320x240"}));
    std::unique_ptr<test::WindowManager> manager;
    if (!test::onWeston()) {
      QString why;
      manager = test::WindowManager::startOpenbox(&why);
      QVERIFY2(manager, qPrintable(why));
    }

    fakes::FakePlatform fake;
    platform::LinuxFileSystem fileSystem;
    platform::LinuxProcesses processes{QStringLiteral(KIRU_APPDIR)};
    platform::X11ForeignWindows windows;
    platform::Platform bundle{fake.dialogs,        fake.shell, fileSystem, processes,
                              fake.singleInstance, fake.power, windows,    fake.notices};
    WorkingFolders folders;
    folders.appDir = KIRU_APPDIR;
    TForm1 form(bundle, folders);
    form.move(242, 231);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(ManagedByAWindowManager(form), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(form.mapToGlobal(QPoint(0, 0)), ScreenPosition(form), 20000);
    form.listview->addRow({"clip.mp4", "1 MB", "00:00:05", "clip.mp4", "ready"},
                          fakes::SampleJob(clip, dir.filePath("out.mp4"), "00:00:05"));

    // The row, Play and Stop with real clicks, as a user does before moving
    // the window.
    const QRect rowRect = form.listview->visualItemRect(form.listview->row(0));
    const QPoint row = form.listview->viewport()->mapToGlobal(QPoint(rowRect.left() + 6, rowRect.center().y()));
    QVERIFY(test::clickAt(row));
    QTRY_VERIFY_WITH_TIMEOUT(form.previewBtn->isEnabled(), 10000);
    const QPoint play = form.previewBtn->mapToGlobal(form.previewBtn->rect().center());
    QVERIFY(test::clickAt(play));
    QTRY_VERIFY_WITH_TIMEOUT(form.playerWindow() != 0, 20000);
    QVERIFY(test::waitForShownFrame(*form.playpanel) >= 0);
    const QPoint stop = form.stopBtn->mapToGlobal(form.stopBtn->rect().center());
    QVERIFY(test::clickAt(stop));
    QTRY_VERIFY_WITH_TIMEOUT(form.playerWindow() == 0, 20000);

    int nudges = 0;
    const QPoint moved = DragBackground(form, QPoint(300, 14), QPoint(50, 25), &nudges);
    const QPoint lag = QPoint(50, 25) - moved;
    // By the drag, counted from where the manager took the move over:
    // never by the way back to the Play button.
    QCOMPARE(lag.x(), lag.y());
    QVERIFY2(lag.x() >= 0 && lag.x() <= nudges,
             qPrintable(QStringLiteral("moved by %1,%2 after %3 nudges").arg(moved.x()).arg(moved.y()).arg(nudges)));
  }

  // Minimised, the program leaves the screen as a whole: the log window
  // goes with the main window and comes back with it.
  void minimiseTakesTheLogWindowAlong() {
    QString why;
    const auto manager = test::WindowManager::startOpenbox(&why);
    QVERIFY2(manager, qPrintable(why));
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.logBtnClick();
    TlogFrm& log = *form.logFrm();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const auto mainWindow = static_cast<Window>(form.winId());
    QTRY_COMPARE_WITH_TIMEOUT(test::wmStateOf(display, mainWindow), long(NormalState), 20000);

    form.minBtn->click();
    QTRY_COMPARE_WITH_TIMEOUT(test::wmStateOf(display, mainWindow), long(IconicState), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!log.isVisible(), 10000);

    form.showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(test::wmStateOf(display, mainWindow), long(NormalState), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(log.isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(&log));
  }
};

QTEST_MAIN(MainWindowX11Test)
#include "main_window_x11_test.moc"
