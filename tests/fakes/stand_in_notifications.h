// A stand-in for the desktop's notification service on a private message
// bus that the test starts itself: it records each notification, answers
// with an id and can report an action the user took.
#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <vector>

#include "fakes/private_bus.h"

namespace kiru::fakes {

class StandInNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Notice {
    QString appName, icon, summary, body;
    QStringList actions;
    QVariantMap hints;
  };
  static constexpr uint FirstId = 7;

  StandInNotifications();
  ~StandInNotifications() override;

  // Starts the bus and registers the stand-in on it; false (with the reason
  // in *why) when dbus-daemon could not be started.
  bool start(QString* why);
  QString address() const { return bus_.address(); }

  std::vector<Notice> notices();
  // As the service does when the user takes an action of notification id.
  void invokeAction(uint id, const QString& key);

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int timeout);

 private:
  PrivateBus bus_;
  QThread thread_;
  QMutex mutex_;
  std::vector<Notice> notices_;
};

}  // namespace kiru::fakes
