// Files handed from a later start to the first copy over the session bus.
// The first copy owns a well-known name and answers one method, AddFiles
// with the files' absolute paths; the later start calls it and ends.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <functional>

namespace kiru::platform {

class DBusFileHandover : public QDBusVirtualObject {
 public:
  // Registers the object and takes serviceName on bus; isOffered() says
  // whether both worked.
  DBusFileHandover(QDBusConnection bus, QString serviceName, std::function<void(const QStringList&)> onFiles);
  ~DBusFileHandover() override;
  DBusFileHandover(const DBusFileHandover&) = delete;
  DBusFileHandover& operator=(const DBusFileHandover&) = delete;

  bool isOffered() const { return offered_; }

  // A later start's side: true when the owner of serviceName took the files.
  static bool handOver(QDBusConnection bus, const QString& serviceName, const QStringList& files);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusConnection bus_;
  QString serviceName_;
  std::function<void(const QStringList&)> onFiles_;
  bool registered_ = false;
  bool offered_ = false;
};

}  // namespace kiru::platform
