// Single instance on Linux: an exclusive flock on a per-user lock file, an
// X11 client message to the first copy's window, and the files of a later
// start handed over on the session bus.
#pragma once

#include <memory>

#include "platform/single_instance.h"
#include "platform/unique_fd.h"

namespace kiru::platform {

class DBusFileHandover;

class LinuxSingleInstance final : public SingleInstance {
 public:
  bool acquire(const QString& name) override;
  bool postToWindowOfClass(const QString& windowClass, std::uint32_t message) override;
  bool offerFileHandover(const QString& serviceName, std::function<void(const QStringList&)> onFiles) override;
  bool handOverFiles(const QString& serviceName, const QStringList& files) override;

  LinuxSingleInstance();
  ~LinuxSingleInstance() override;
  LinuxSingleInstance(const LinuxSingleInstance&) = delete;
  LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;

  // Where the lock file of `name` lives: $XDG_RUNTIME_DIR, else a folder of
  // our own under /tmp that only we may enter. Empty when neither is usable.
  static QString lockPath(const QString& name);

 private:
  UniqueFd lock_;  // held, and so locked, until the process ends
  // Held by pointer so that users of this header need no D-Bus headers.
  std::unique_ptr<DBusFileHandover> handover_;
};

}  // namespace kiru::platform
