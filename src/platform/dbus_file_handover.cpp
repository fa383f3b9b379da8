#include "platform/dbus_file_handover.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QThread>

namespace kiru::platform {

namespace {

const QString AddFilesMethod = QStringLiteral("AddFiles");

// The object's path and interface follow the dotted name, as desktop
// programs name theirs.
QString ObjectPath(const QString& serviceName) { return u'/' + QString(serviceName).replace(u'.', u'/'); }

// Enough for a first copy that is between two events; one busy with a
// probe answers later, and then the files are still added once it is free.
constexpr int ReplyTimeoutMs = 10000;
// A first copy that holds the lock but has not taken its name yet is still
// starting; it is asked again for this long.
constexpr int StartingTries = 50;
constexpr int StartingPauseMs = 100;

}  // namespace

DBusFileHandover::DBusFileHandover(QDBusConnection bus, QString serviceName,
                                   std::function<void(const QStringList&)> onFiles)
    : bus_(std::move(bus)), serviceName_(std::move(serviceName)), onFiles_(std::move(onFiles)) {
  if (!bus_.isConnected()) return;
  registered_ = bus_.registerVirtualObject(ObjectPath(serviceName_), this);
  offered_ = registered_ && bus_.registerService(serviceName_);
}

DBusFileHandover::~DBusFileHandover() {
  if (offered_) bus_.unregisterService(serviceName_);
  if (registered_) bus_.unregisterObject(ObjectPath(serviceName_));
}

bool DBusFileHandover::handOver(QDBusConnection bus, const QString& serviceName, const QStringList& files) {
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(serviceName, ObjectPath(serviceName), serviceName, AddFilesMethod);
  call << files;
  for (int i = 0; i < StartingTries; ++i) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, ReplyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    // Asked again only while nobody owns the name; any other failure (no
    // answer in time above all) may have reached the first copy already.
    if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") &&
        reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
      return false;
    QThread::msleep(StartingPauseMs);
  }
  return false;
}

QString DBusFileHandover::introspect(const QString&) const {
  return QStringLiteral(
             "<interface name=\"%1\"><method name=\"%2\"><arg name=\"files\" type=\"as\" direction=\"in\"/>"
             "</method></interface>")
      .arg(serviceName_, AddFilesMethod);
}

bool DBusFileHandover::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage || message.member() != AddFilesMethod ||
      (!message.interface().isEmpty() && message.interface() != serviceName_))
    return false;
  if (message.signature() != QStringLiteral("as")) {
    connection.send(
        message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("AddFiles takes a list of paths")));
    return true;
  }
  const QStringList files = message.arguments().constFirst().toStringList();
  // Answered at once, so the later start can end; the files are added on
  // the GUI thread once this event is over, never inside the bus's dispatch.
  connection.send(message.createReply());
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [onFiles = onFiles_, files] { onFiles(files); }, Qt::QueuedConnection);
  return true;
}

}  // namespace kiru::platform
