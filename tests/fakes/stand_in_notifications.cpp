#include "fakes/stand_in_notifications.h"

#include <QDBusMessage>
#include <QDeadlineTimer>

namespace kiru::fakes {

namespace {

const QString ServiceConnection = QStringLiteral("stand-in-notifications");
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

StandInNotifications::StandInNotifications() = default;

StandInNotifications::~StandInNotifications() {
  if (thread_.isRunning()) {
    QDBusConnection::disconnectFromBus(ServiceConnection);
    thread_.quit();
    thread_.wait();
  }
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.kill();
    daemon_.waitForFinished();
  }
}

bool StandInNotifications::start(QString* why) {
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address"), QStringLiteral("--address=unix:dir=") + dir_.path()});
  daemon_.start();
  if (!daemon_.waitForStarted(10000)) {
    *why = QStringLiteral("dbus-daemon did not start (scripts/setup installs dbus)");
    return false;
  }
  const QDeadlineTimer deadline(20000);
  while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (!address_.startsWith(QStringLiteral("unix:"))) {
    *why = QStringLiteral("dbus-daemon gave no address");
    return false;
  }
  // Answers on a thread of its own, so a blocking call from the test's
  // thread gets its reply.
  thread_.start();
  moveToThread(&thread_);
  QDBusConnection service = QDBusConnection::connectToBus(address_, ServiceConnection);
  if (!service.isConnected() || !service.registerObject(Path, this, QDBusConnection::ExportAllSlots) ||
      !service.registerService(Service)) {
    *why = QStringLiteral("the stand-in could not take its name");
    return false;
  }
  return true;
}

uint StandInNotifications::Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                                  const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
  QMutexLocker lock(&mutex_);
  notices_.push_back({appName, icon, summary, body, actions, hints});
  return FirstId + uint(notices_.size()) - 1;
}

std::vector<StandInNotifications::Notice> StandInNotifications::notices() {
  QMutexLocker lock(&mutex_);
  return notices_;
}

void StandInNotifications::invokeAction(uint id, const QString& key) {
  QDBusMessage signal = QDBusMessage::createSignal(Path, Service, QStringLiteral("ActionInvoked"));
  signal << id << key;
  QDBusConnection(ServiceConnection).send(signal);
}

}  // namespace kiru::fakes
