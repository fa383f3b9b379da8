// The Linux/X11 services of the running program, owned in one place and
// handed to the forms as a Platform bundle.
#pragma once

#include <memory>

#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/linux_shell.h"
#include "platform/linux_single_instance.h"
#include "platform/platform.h"
#include "platform/qt_dialogs.h"
#include "platform/x11_foreign_window.h"

namespace kiru::platform {

class FreedesktopNotices;
class LogindPower;

class LinuxPlatform {
 public:
  LinuxPlatform();
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Platform& bundle() { return bundle_; }

 private:
  QtDialogs dialogs_;
  LinuxFileSystem fileSystem_;
  LinuxProcesses processes_;
  LinuxShell shell_;
  LinuxSingleInstance singleInstance_;
  // Held by pointer so that users of this header need no D-Bus headers.
  std::unique_ptr<LogindPower> power_;
  X11ForeignWindows foreignWindows_;
  std::unique_ptr<FreedesktopNotices> notices_;
  Platform bundle_;
};

}  // namespace kiru::platform
