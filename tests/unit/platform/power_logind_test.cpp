// The logind power requests and locks against a stand-in logind on a
// private message bus that this test starts.
#include "platform/power_logind.h"

#include <QDBusConnection>
#include <QtTest>

#include "fakes/stand_in_logind.h"

using kiru::platform::LogindPower;
using kiru::platform::PowerLock;

class PowerLogindTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(logind_.start(&why), qPrintable(why));
  }

  // Client() reuses the named connection, so it is dropped once, after the last test.
  void cleanupTestCase() { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

  void requestsReachLogindWithoutPrompt() {
    LogindPower power(Client());
    logind_.setRefuse(false);
    // Each request reaches logind with false as its interactive argument, so no authorisation
    // prompt is asked for; only the first three recorded calls are checked.
    QVERIFY(power.PowerOff());
    QVERIFY(power.Hibernate());
    QVERIFY(power.Suspend());
    QCOMPARE(logind_.calls().mid(0, 3), QStringList({"PowerOff(false)", "Hibernate(false)", "Suspend(false)"}));
  }

  void refusalIsReported() {
    LogindPower power(Client());
    logind_.setRefuse(true);
    QVERIFY(!power.Hibernate());
    QVERIFY(!power.Suspend());
    QVERIFY(!power.PowerOff());
    logind_.setRefuse(false);
  }

  void locksAreHeldUntilReleased() {
    const QString why = QStringLiteral("busy");
    {
      LogindPower power(Client());
      QVERIFY(power.takeLock(PowerLock::SleepAndShutdown, QStringLiteral("Me"), why));
      // Taking a kind already held still returns true, but heldLocks shows a single block lock.
      QVERIFY(power.takeLock(PowerLock::SleepAndShutdown, QStringLiteral("Me"), why));  // held: not taken twice
      QVERIFY(power.takeLock(PowerLock::SleepDelay, QStringLiteral("Me"), QStringLiteral("later")));
      QVERIFY(power.holdsLock(PowerLock::SleepAndShutdown));
      // Each entry reads mode, what, who and why: SleepAndShutdown is a block on sleep:shutdown,
      // SleepDelay a delay on sleep.
      QCOMPARE(logind_.heldLocks(), QStringList({"block sleep:shutdown Me: busy", "delay sleep Me: later"}));
      power.releaseLock(PowerLock::SleepAndShutdown);
      QVERIFY(!power.holdsLock(PowerLock::SleepAndShutdown));
      // The bus may still be letting go of its copy of the descriptor.
      QTRY_COMPARE(logind_.heldLocks(), QStringList({"delay sleep Me: later"}));
    }
    // The owner gone, nothing is held.
    QTRY_COMPARE(logind_.heldLocks(), QStringList());
  }

  void prepareForSleepReachesTheListener() {
    LogindPower power(Client());
    QList<bool> heard;
    // The listener gets PrepareForSleep's argument in order: true before sleeping, false after
    // waking.
    power.setSleepListener([&](bool start) { heard << start; });
    logind_.sendPrepareForSleep(true);
    logind_.sendPrepareForSleep(false);
    QTRY_COMPARE(heard, QList<bool>({true, false}));
  }

  void noLogindOrNoBusIsARefusal() {
    // With logind gone from the bus, calls fail as refusals, and a failed take leaves nothing
    // marked as held.
    QVERIFY(logind_.setPresent(false));
    LogindPower power(Client());
    QVERIFY(!power.Hibernate());
    QVERIFY(!power.takeLock(PowerLock::SleepDelay, QStringLiteral("Me"), QStringLiteral("later")));
    QVERIFY(!power.holdsLock(PowerLock::SleepDelay));
    QVERIFY(logind_.setPresent(true));

    // An address that does not exist gives an unconnected bus; every request and lock must fail,
    // and the listener and release calls must do nothing harmful.
    LogindPower nowhere(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere"));
    QVERIFY(!nowhere.Suspend());
    QVERIFY(!nowhere.takeLock(PowerLock::SleepAndShutdown, QStringLiteral("Me"), QStringLiteral("busy")));
    nowhere.setSleepListener([](bool) {});
    nowhere.releaseLock(PowerLock::SleepAndShutdown);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
  }

 private:
  // connectToBus returns the existing connection when the name is already in use, so all tests
  // share one client connection.
  QDBusConnection Client() { return QDBusConnection::connectToBus(logind_.address(), QStringLiteral("client")); }

  kiru::fakes::StandInLogind logind_;
};

QTEST_GUILESS_MAIN(PowerLogindTest)
#include "power_logind_test.moc"
