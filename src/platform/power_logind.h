// Power requests and sleep/power-off locks (inhibitors) through
// systemd-logind's manager on the system D-Bus.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include "platform/power.h"

namespace kiru::platform {

class LogindPower : public QObject, public Power {
  Q_OBJECT
 public:
  // The bus is the system bus in the program; tests hand in a private one.
  explicit LogindPower(QDBusConnection bus = QDBusConnection::systemBus());
  ~LogindPower() override;

  bool PowerOff() override;
  bool Hibernate() override;
  bool Suspend() override;

  bool takeLock(PowerLock lock, const QString& who, const QString& why) override;
  void releaseLock(PowerLock lock) override;
  bool holdsLock(PowerLock lock) const override;
  void setSleepListener(std::function<void(bool goingToSleep)> listener) override;

 private slots:
  void PrepareForSleep(bool start);

 private:
  bool Request(const QString& method);
  QDBusUnixFileDescriptor& LockFile(PowerLock lock);
  const QDBusUnixFileDescriptor& LockFile(PowerLock lock) const;

  QDBusConnection bus_;
  // logind holds a lock while its file descriptor is open anywhere.
  QDBusUnixFileDescriptor sleepAndShutdown_;
  QDBusUnixFileDescriptor sleepDelay_;
  std::function<void(bool)> sleepListener_;
  bool listening_ = false;
};

}  // namespace kiru::platform
