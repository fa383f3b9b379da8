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

}  // namespace

LogindPower::LogindPower(QDBusConnection bus) : bus_(std::move(bus)) {}

bool LogindPower::PowerOff() { return Request(QStringLiteral("PowerOff")); }
bool LogindPower::Hibernate() { return Request(QStringLiteral("Hibernate")); }
bool LogindPower::Suspend() { return Request(QStringLiteral("Suspend")); }

bool LogindPower::Request(const QString& method) {
  if (!bus_.isConnected()) {
    return false;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(LogindService), QLatin1String(LogindPath),
                                                     QLatin1String(LogindManager), method);
  // Not interactive: the batch may end long after the user left the
  // machine, and an authentication prompt would hold the request until
  // someone answers it.
  call << false;
  const QDBusMessage reply = bus_.call(call, QDBus::Block, ReplyTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace kiru::platform
