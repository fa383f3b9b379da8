// Power requests through systemd-logind's manager on the system D-Bus.
#pragma once

#include "platform/power.h"

#include <QDBusConnection>
#include <QString>

namespace kiru::platform {

class LogindPower : public Power {
 public:
  // The bus is the system bus in the program; tests hand in a private one.
  explicit LogindPower(QDBusConnection bus = QDBusConnection::systemBus());

  bool PowerOff() override;
  bool Hibernate() override;
  bool Suspend() override;

 private:
  bool Request(const QString& method);

  QDBusConnection bus_;
};

}  // namespace kiru::platform
