// Notifications and the task-bar progress on a private session bus with a
// stand-in notification service: what the desktop receives, and an action
// the user takes coming back.
#include "platform/freedesktop_notices.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QtTest>

#include "fakes/stand_in_notifications.h"

using kiru::fakes::StandInNotifications;
using kiru::platform::FreedesktopNotices;

class FreedesktopNoticesTest : public QObject {
  Q_OBJECT

  StandInNotifications service_;

 private slots:
  // The application and desktop file names are set before any FreedesktopNotices is built, because
  // the later checks expect exactly these values in the app name, the icon, the desktop-entry hint
  // and the application URI.
  void initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("KIRU dEdo Video Converter"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kiru_dedo.VideoConverter"));
    QString why;
    if (!service_.start(&why)) QSKIP(qPrintable(why));
  }

  void notificationCarriesTheProgramAndItsActionComesBack() {
    QDBusConnection bus = QDBusConnection::connectToBus(service_.address(), QStringLiteral("client"));
    FreedesktopNotices notices(bus);
    int taken = 0;
    // notify returns true once the notification has been sent; the callback only counts how often
    // the action comes back.
    QVERIFY(notices.notify(QStringLiteral("Conversion finished"), QStringLiteral("2 files converted."),
                           QStringLiteral("Open Folder"), [&taken] { ++taken; }));
    const auto sent = service_.notices();
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0].appName, QStringLiteral("KIRU dEdo Video Converter"));
    QCOMPARE(sent[0].icon, QStringLiteral("example.kiru_dedo.VideoConverter"));
    QCOMPARE(sent[0].summary, QStringLiteral("Conversion finished"));
    QCOMPARE(sent[0].body, QStringLiteral("2 files converted."));
    // The single action label is sent under two keys, "default" and "open", each followed by its
    // label.
    QCOMPARE(sent[0].actions, QStringList({"default", "Open Folder", "open", "Open Folder"}));
    QCOMPARE(sent[0].hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("example.kiru_dedo.VideoConverter"));

    // Another notification's action, or an unknown key, does nothing.
    service_.invokeAction(StandInNotifications::FirstId + 5, QStringLiteral("default"));
    // The right id with a key that was never offered must not reach the callback.
    service_.invokeAction(StandInNotifications::FirstId, QStringLiteral("other"));
    service_.invokeAction(StandInNotifications::FirstId, QStringLiteral("open"));
    // The action comes back as a bus signal, so the count only changes once the event loop has
    // delivered it.
    QTRY_COMPARE(taken, 1);
    // After a further 200 ms the count is still 1, so neither the earlier stray invocations,
    // arriving late, nor a repeat delivery added to it.
    QTest::qWait(200);
    QCOMPARE(taken, 1);
  }

  // Progress goes out as a broadcast signal, so a second connection subscribes to it and relays
  // each message through updated, where QSignalSpy can record it.
  void progressGoesOutAsALauncherEntryUpdate() {
    QDBusConnection bus = QDBusConnection::connectToBus(service_.address(), QStringLiteral("progress"));
    QDBusConnection listener = QDBusConnection::connectToBus(service_.address(), QStringLiteral("listener"));
    QSignalSpy spy(this, &FreedesktopNoticesTest::updated);
    // The empty service and path match the signal from any sender and any object.
    QVERIFY(listener.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                             QStringLiteral("Update"), this, SLOT(onUpdate(QDBusMessage))));
    FreedesktopNotices notices(bus);
    notices.showProgress(0.25);
    // A negative value hides the bar, so the second update carries progress-visible false.
    notices.showProgress(-1);
    QTRY_COMPARE(spy.size(), 2);
    const QVariantList first = spy.at(0).at(0).value<QVariantList>();
    QCOMPARE(first.at(0).toString(), QStringLiteral("application://example.kiru_dedo.VideoConverter.desktop"));
    // The property map arrives wrapped as a QDBusArgument, so qdbus_cast is needed to unpack it.
    const QVariantMap shown = qdbus_cast<QVariantMap>(first.at(1));
    QCOMPARE(shown.value(QStringLiteral("progress")).toDouble(), 0.25);
    QCOMPARE(shown.value(QStringLiteral("progress-visible")).toBool(), true);
    const QVariantMap hidden = qdbus_cast<QVariantMap>(spy.at(1).at(0).value<QVariantList>().at(1));
    QCOMPARE(hidden.value(QStringLiteral("progress-visible")).toBool(), false);
  }

  void withoutABusNothingIsShown() {
    // A connection name that was never opened gives a disconnected bus: notify must return false
    // and showProgress must simply return.
    FreedesktopNotices notices(QDBusConnection(QStringLiteral("no such connection")));
    QVERIFY(!notices.notify(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), {}));
    notices.showProgress(0.5);
  }

 signals:
  void updated(const QVariantList& arguments);

 private slots:
  // The string-based SLOT() connection needs this to be a slot; it forwards the message arguments
  // to the spied signal.
  void onUpdate(const QDBusMessage& message) { emit updated(message.arguments()); }
};

QTEST_GUILESS_MAIN(FreedesktopNoticesTest)
#include "freedesktop_notices_test.moc"
