/*
 * Sends desktop notifications and task-bar progress over D-Bus. notify subscribes once to the
 * service's ActionInvoked and NotificationClosed signals. It then makes a blocking Notify call and
 * files the callback under the id the service returns. ActionInvoked runs that callback for a
 * click on the body or the button, and NotificationClosed drops it, so the map holds only
 * notifications still shown. The destructor unsubscribes only when the subscription succeeded.
 */
#include "platform/freedesktop_notices.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace kiru::platform {

namespace {

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString NotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// A click on the notification takes the default action; the other key
// gives it a button too.
const QString DefaultAction = QStringLiteral("default");
const QString ButtonAction = QStringLiteral("open");
// The notification goes out as the batch ends, on the GUI thread: a
// service that is slow to answer must not hold the window up for long.
constexpr int ReplyTimeoutMs = 3000;

// Read afresh on each call; when it is empty there is no desktop-entry hint, the icon argument is
// empty and showProgress sends nothing.
QString DesktopId() { return QGuiApplication::desktopFileName(); }

}  // namespace

FreedesktopNotices::FreedesktopNotices(QDBusConnection bus) : bus_(std::move(bus)) {}

FreedesktopNotices::~FreedesktopNotices() {
  if (!listening_) return;
  bus_.disconnect(NotificationsService, NotificationsPath, NotificationsInterface, QStringLiteral("ActionInvoked"),
                  this, SLOT(ActionInvoked(uint, QString)));
  bus_.disconnect(NotificationsService, NotificationsPath, NotificationsInterface, QStringLiteral("NotificationClosed"),
                  this, SLOT(NotificationClosed(uint, uint)));
}

bool FreedesktopNotices::notify(const QString& summary, const QString& body, const QString& actionLabel,
                                std::function<void()> onAction) {
  if (!bus_.isConnected()) return false;
  // listening_ stays false if either connect fails, so the next notify tries again.
  if (!listening_) {
    // Listening first, so an action taken at once is not missed.
    listening_ = bus_.connect(NotificationsService, NotificationsPath, NotificationsInterface,
                              QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString))) &&
                 bus_.connect(NotificationsService, NotificationsPath, NotificationsInterface,
                              QStringLiteral("NotificationClosed"), this, SLOT(NotificationClosed(uint, uint)));
  }
  QDBusMessage call = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsInterface,
                                                     QStringLiteral("Notify"));
  QVariantMap hints;
  if (!DesktopId().isEmpty()) hints.insert(QStringLiteral("desktop-entry"), DesktopId());
  // Notify's arguments in order: app name, replaces id 0 (a new notification), icon, summary,
  // body, actions as key/label pairs, hints, and expire timeout -1 (the server's default).
  call << QCoreApplication::applicationName() << uint(0) << DesktopId() << summary << body
       << QStringList{DefaultAction, actionLabel, ButtonAction, actionLabel} << hints << int(-1);
  const QDBusMessage reply = bus_.call(call, QDBus::Block, ReplyTimeoutMs);
  // An error reply, a timeout after 3 s, or a reply without arguments all count as failure.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const uint id = reply.arguments().constFirst().toUInt();
  // An empty callback is not stored, so an action on that notification does nothing.
  if (onAction) actions_[id] = std::move(onAction);
  return true;
}

void FreedesktopNotices::showProgress(double fraction) {
  if (!bus_.isConnected() || DesktopId().isEmpty()) return;
  // The object path is the desktop id with dots turned into slashes: "a.b.c" gives "/a/b/c".
  QDBusMessage update =
      QDBusMessage::createSignal(u'/' + QString(DesktopId()).replace(u'.', u'/'),
                                 QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  QVariantMap properties;
  properties.insert(QStringLiteral("progress"), qBound(0.0, fraction, 1.0));
  // A negative fraction hides the bar while progress is clamped to 0; a fraction above 1 shows a
  // full bar.
  properties.insert(QStringLiteral("progress-visible"), fraction >= 0);
  update << QStringLiteral("application://") + DesktopId() + QStringLiteral(".desktop") << properties;
  bus_.send(update);
}

void FreedesktopNotices::ActionInvoked(uint id, const QString& action) {
  const auto found = actions_.find(id);
  // The signal comes for every program's notifications, so unknown ids and other action keys are
  // ignored.
  if (found == actions_.end() || (action != DefaultAction && action != ButtonAction)) return;
  // The callback is copied before it runs, so erasing its entry meanwhile does not destroy the
  // function being run.
  const std::function<void()> onAction = found->second;
  onAction();
}

// Dropped whatever the reason for closing.
void FreedesktopNotices::NotificationClosed(uint id, uint) { actions_.erase(id); }

}  // namespace kiru::platform
