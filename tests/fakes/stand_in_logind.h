// A stand-in for systemd-logind on a private message bus that the test
// starts itself, so the machine's own buses are never touched. It answers
// the power requests, hands out inhibitor locks as real logind does (a file
// descriptor that holds the lock while it is open anywhere) and can send
// PrepareForSleep.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <vector>

#include "fakes/private_bus.h"

namespace kiru::fakes {

class StandInLogind : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  struct Lock {
    QString what, who, why, mode;
    int watchEnd = -1;  // our end of the pipe whose other end was handed out
  };

  StandInLogind();
  ~StandInLogind() override;

  // Starts the bus and registers the stand-in on it; false (with the reason
  // in *why) when dbus-daemon could not be started.
  bool start(QString* why);
  // The address of the private bus, for QDBusConnection::connectToBus.
  QString address() const { return bus_.address(); }

  QStringList calls();
  void setRefuse(bool refuse);
  std::vector<Lock> locks();
  // Whether the lock's descriptor is still open somewhere (the lock held).
  bool held(const Lock& lock) const;
  // Locks handed out and still held, as "mode what who: why".
  QStringList heldLocks();
  void sendPrepareForSleep(bool start);
  // Takes the service name off the bus and puts it back.
  bool setPresent(bool present);

 public slots:
  void PowerOff(bool interactive) { Answer(QStringLiteral("PowerOff"), interactive); }
  void Hibernate(bool interactive) { Answer(QStringLiteral("Hibernate"), interactive); }
  void Suspend(bool interactive) { Answer(QStringLiteral("Suspend"), interactive); }
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);

 private:
  void Answer(const QString& method, bool interactive);

  PrivateBus bus_;
  QThread thread_;
  QMutex mutex_;
  QStringList calls_;
  bool refuse_ = false;
  std::vector<Lock> locks_;
};

}  // namespace kiru::fakes
