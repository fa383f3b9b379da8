// The real main window on an X server: its cut corners reach the screen and
// its picture buttons follow the mouse.
#include <QCursor>
#include <QScreen>
#include <QtTest>

#include "app/main_window.h"
#include "fakes/fake_platform.h"
#include "skin/skin_art.h"

using namespace kiru;

namespace {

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
};

QTEST_MAIN(MainWindowX11Test)
#include "main_window_x11_test.moc"
