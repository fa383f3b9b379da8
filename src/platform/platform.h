// The operating-system services the forms receive: one bundle of references,
// passed down from main(). No globals, no singletons.
#pragma once

#include "platform/desktop_notices.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/foreign_window.h"
#include "platform/power.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/single_instance.h"

namespace kiru::platform {

struct Platform {
  Dialogs& dialogs;
  Shell& shell;
  FileSystem& fileSystem;
  Processes& processes;
  SingleInstance& singleInstance;
  Power& power;
  ForeignWindows& foreignWindows;
  DesktopNotices& notices;
};

}  // namespace kiru::platform
