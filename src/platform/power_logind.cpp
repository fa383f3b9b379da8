#include "platform/power_logind.h"

#include <QDBusMessage>

namespace kiru::platform {

namespace {

constexpr auto LogindService = "org.freedesktop.login1";
constexpr auto LogindPath = "/org/freedesktop/login1";
constexpr auto LogindManager = "org.freedesktop.login1.Manager";
// logind answers once the request is queued, well before the machine
// sleeps; a bus that does not answer in this time counts as a refusal.
constexpr int ReplyTimeoutMs = 15000;
// A lock is taken on the GUI thread as a job starts: a login manager that
// is slow to answer must not hold the window up for long.
constexpr int LockTimeoutMs = 3000;

QDBusMessage ManagerCall(const QString& method) {
  return QDBusMessage::createMethodCall(QLatin1String(LogindService), QLatin1String(LogindPath),
                                        QLatin1String(LogindManager), method);
}

}  // namespace

LogindPower::LogindPower(QDBusConnection bus) : bus_(std::move(bus)) {}

LogindPower::~LogindPower() {
  if (listening_) {
    bus_.disconnect(QLatin1String(LogindService), QLatin1String(LogindPath), QLatin1String(LogindManager),
                    QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
  }
}

bool LogindPower::PowerOff() { return Request(QStringLiteral("PowerOff")); }
bool LogindPower::Hibernate() { return Request(QStringLiteral("Hibernate")); }
bool LogindPower::Suspend() { return Request(QStringLiteral("Suspend")); }

bool LogindPower::Request(const QString& method) {
  if (!bus_.isConnected()) {
    return false;
  }
  QDBusMessage call = ManagerCall(method);
  // Not interactive: the batch may end long after the user left the
  // machine, and an authentication prompt would hold the request until
  // someone answers it.
  call << false;
  const QDBusMessage reply = bus_.call(call, QDBus::Block, ReplyTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusUnixFileDescriptor& LogindPower::LockFile(PowerLock lock) {
  return lock == PowerLock::SleepAndShutdown ? sleepAndShutdown_ : sleepDelay_;
}

const QDBusUnixFileDescriptor& LogindPower::LockFile(PowerLock lock) const {
  return lock == PowerLock::SleepAndShutdown ? sleepAndShutdown_ : sleepDelay_;
}

bool LogindPower::takeLock(PowerLock lock, const QString& who, const QString& why) {
  if (holdsLock(lock)) return true;
  if (!bus_.isConnected() || !(bus_.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
    return false;
  }
  const bool block = lock == PowerLock::SleepAndShutdown;
  QDBusMessage call = ManagerCall(QStringLiteral("Inhibit"));
  call << (block ? QStringLiteral("sleep:shutdown") : QStringLiteral("sleep")) << who << why
       << (block ? QStringLiteral("block") : QStringLiteral("delay"));
  const QDBusMessage reply = bus_.call(call, QDBus::Block, LockTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const auto file = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
  if (!file.isValid()) return false;
  LockFile(lock) = file;
  return true;
}

void LogindPower::releaseLock(PowerLock lock) {
  // Closing our copy of the descriptor is what gives the lock back.
  LockFile(lock) = QDBusUnixFileDescriptor();
}

bool LogindPower::holdsLock(PowerLock lock) const { return LockFile(lock).isValid(); }

void LogindPower::setSleepListener(std::function<void(bool goingToSleep)> listener) {
  sleepListener_ = std::move(listener);
  if (sleepListener_ && !listening_ && bus_.isConnected()) {
    listening_ = bus_.connect(QLatin1String(LogindService), QLatin1String(LogindPath), QLatin1String(LogindManager),
                              QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
  }
}

void LogindPower::PrepareForSleep(bool start) {
  if (sleepListener_) sleepListener_(start);
}

}  // namespace kiru::platform
