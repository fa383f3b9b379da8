// Every platform service as a recording fake, bundled the way the forms
// receive the real ones.
#pragma once

#include "fakes/fake_desktop_notices.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_foreign_windows.h"
#include "fakes/fake_power.h"
#include "fakes/fake_processes.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_single_instance.h"
#include "platform/platform.h"

namespace kiru::fakes {

struct FakePlatform {
  FakeDialogs dialogs;
  FakeShell shell;
  FakeFileSystem fileSystem;
  FakeProcesses processes;
  FakeSingleInstance singleInstance;
  FakePower power;
  FakeForeignWindows foreignWindows;
  FakeDesktopNotices notices;
  platform::Platform bundle{dialogs, shell, fileSystem, processes, singleInstance, power, foreignWindows, notices};
};

}  // namespace kiru::fakes
