// The logind power requests against a stand-in logind on a private message
// bus that this test starts; the machine's own buses are never touched.
#include "platform/power_logind.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Exports its slots as the login1 Manager on the private bus. Each call is recorded as
// "Name(true)" or "Name(false)". After initTestCase the slots run on mockThread_, so the mutex
// guards calls_ and refuse_ against the test thread.
class MockLogind : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  // Returns a copy taken under the lock, so the caller never reads the list while a slot appends.
  QStringList calls() {
    QMutexLocker lock(&mutex_);
    return calls_;
  }
  void setRefuse(bool refuse) {
    QMutexLocker lock(&mutex_);
    refuse_ = refuse;
  }

 public slots:
  void PowerOff(bool interactive) { Answer(QStringLiteral("PowerOff"), interactive); }
  void Hibernate(bool interactive) { Answer(QStringLiteral("Hibernate"), interactive); }
  void Suspend(bool interactive) { Answer(QStringLiteral("Suspend"), interactive); }

 private:
  // The call is recorded before refuse_ is checked, so a refused request still appears in calls().
  // When not refusing, the slot sends no error and returns nothing, which the tests expect to
  // count as success.
  void Answer(const QString& method, bool interactive) {
    QMutexLocker lock(&mutex_);
    calls_ << method + (interactive ? QStringLiteral("(true)") : QStringLiteral("(false)"));
    if (refuse_) {
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Operation not permitted"));
    }
  }

  QMutex mutex_;
  QStringList calls_;
  bool refuse_ = false;
};

}  // namespace

class PowerLogindTest : public QObject {
  Q_OBJECT

 private slots:
  // Starts a dbus-daemon whose socket lives in the temporary folder. The first line on its
  // standard output is the bus address. The mock is then registered under the login1 path and name
  // on the connection named "mock-logind".
  void initTestCase() {
    QVERIFY(dir_.isValid());
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address"), QStringLiteral("--address=unix:dir=") + dir_.path()});
    daemon_.start();
    QVERIFY2(daemon_.waitForStarted(10000), "dbus-daemon did not start");
    // QTRY keeps the event loop running while it polls, so the daemon's output can arrive; it
    // waits at most 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 20000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QVERIFY(address_.startsWith(QStringLiteral("unix:")));

    mockThread_.start();
    mock_.moveToThread(&mockThread_);
    QDBusConnection service = QDBusConnection::connectToBus(address_, QStringLiteral("mock-logind"));
    QVERIFY(service.isConnected());
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &mock_, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));
  }

  // Connections are closed before the mock's thread stops and the daemon is killed.
  void cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("mock-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    mockThread_.quit();
    mockThread_.wait();
    daemon_.kill();
    daemon_.waitForFinished();
  }

  // calls_ is never cleared, so the exact three-entry list holds only because this test function
  // runs first. Every request must carry interactive=false.
  void requestsReachLogindWithoutPrompt() {
    kiru::platform::LogindPower power(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
    mock_.setRefuse(false);
    QVERIFY(power.PowerOff());
    QVERIFY(power.Hibernate());
    QVERIFY(power.Suspend());
    QCOMPARE(mock_.calls(), QStringList({"PowerOff(false)", "Hibernate(false)", "Suspend(false)"}));
  }

  void refusalIsReported() {
    kiru::platform::LogindPower power(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
    mock_.setRefuse(true);
    QVERIFY(!power.Hibernate());
    QVERIFY(!power.Suspend());
    QVERIFY(!power.PowerOff());
    // Refusal is switched off again so later requests are answered normally.
    mock_.setRefuse(false);
  }

  // With the name unregistered nobody owns login1, and the request is reported as refused. The
  // second power object connects to a socket path in the folder where no daemon listens, so its
  // request fails as well.
  void noLogindOrNoBusIsARefusal() {
    QDBusConnection service(QStringLiteral("mock-logind"));
    QVERIFY(service.unregisterService(QStringLiteral("org.freedesktop.login1")));
    kiru::platform::LogindPower power(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
    QVERIFY(!power.Hibernate());
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));

    kiru::platform::LogindPower nowhere(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=") + dir_.path() + "/none", QStringLiteral("nowhere")));
    QVERIFY(!nowhere.Suspend());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
  QThread mockThread_;
  MockLogind mock_;
};

QTEST_GUILESS_MAIN(PowerLogindTest)
#include "power_logind_test.moc"
