// Single instance on Linux: an exclusive flock on a per-user lock file, and
// an X11 client message to the first copy's window.
#pragma once

#include "platform/single_instance.h"
#include "platform/unique_fd.h"

namespace kiru::platform {

class LinuxSingleInstance final : public SingleInstance {
 public:
  bool acquire(const QString& name) override;
  bool postToWindowOfClass(const QString& windowClass, std::uint32_t message) override;

  // Where the lock file of `name` lives: $XDG_RUNTIME_DIR, else a folder of
  // our own under /tmp that only we may enter. Empty when neither is usable.
  static QString lockPath(const QString& name);

 private:
  UniqueFd lock_;  // held, and so locked, until the process ends
};

}  // namespace kiru::platform
