/*
 * Serves a notification daemon on a private bus from its own thread. start() launches the bus and
 * claims the well-known name; Notify appends each request under the mutex and answers with ids
 * counting up from FirstId; invokeAction emits the signal a client listens for. notices() copies
 * the list under the same mutex, because Notify runs on the service thread.
 */
#include "fakes/stand_in_notifications.h"

#include <QDBusMessage>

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
}

bool StandInNotifications::start(QString* why) {
  if (!bus_.start(why)) return false;
  // Answers on a thread of its own, so a blocking call from the test's
  // thread gets its reply.
  thread_.start();
  moveToThread(&thread_);
  QDBusConnection service = QDBusConnection::connectToBus(bus_.address(), ServiceConnection);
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
  // Ids follow the order of arrival: the first notice gets FirstId (7), the third gets 9.
  // replacesId and timeout are ignored.
  return FirstId + uint(notices_.size()) - 1;
}

std::vector<StandInNotifications::Notice> StandInNotifications::notices() {
  QMutexLocker lock(&mutex_);
  return notices_;
}

void StandInNotifications::invokeAction(uint id, const QString& key) {
  // Service doubles as the interface name here; it is the same string the class exports as its
  // interface.
  QDBusMessage signal = QDBusMessage::createSignal(Path, Service, QStringLiteral("ActionInvoked"));
  signal << id << key;
  QDBusConnection(ServiceConnection).send(signal);
}

}  // namespace kiru::fakes
