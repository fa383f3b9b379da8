// Notifications through org.freedesktop.Notifications and the task-bar
// progress through com.canonical.Unity.LauncherEntry, both on the session
// bus. The program is named by the application's name and desktop file name.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

#include "platform/desktop_notices.h"

namespace kiru::platform {

class FreedesktopNotices : public QObject, public DesktopNotices {
  Q_OBJECT
 public:
  // The bus is the session bus in the program; tests hand in a private one.
  explicit FreedesktopNotices(QDBusConnection bus = QDBusConnection::sessionBus());
  ~FreedesktopNotices() override;

  bool notify(const QString& summary, const QString& body, const QString& actionLabel,
              std::function<void()> onAction) override;
  void showProgress(double fraction) override;

 private slots:
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

 private:
  QDBusConnection bus_;
  bool listening_ = false;
  std::map<uint, std::function<void()>> actions_;  // by notification id, while it is shown
};

}  // namespace kiru::platform
