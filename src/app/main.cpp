// Program entry: one copy per user, the working folders, then the main
// window (which makes the tool channels as it is created) and the files the
// program was started with.
#include <QApplication>
#include <QDir>

#include "app/app_identity.h"
#include "app/given_files.h"
#include "app/main_window.h"
#include "app/working_folders.h"
#include "platform/instance_window.h"
#include "platform/linux_platform.h"
#include "platform/window_move.h"

int main(int argc, char* argv[]) {
  // The preview plays inside an X window of ours, and the window class, the
  // single-instance raise and the drag are X11's: in a Wayland session the
  // program runs through XWayland unless the user chose a Qt platform.
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  // X11 takes the windows' class from the application name; a second start
  // looks for it.
  QApplication::setApplicationName(kiru::ApplicationTitle);
  // The desktop entry: notifications and the task bar name the program by it.
  QGuiApplication::setDesktopFileName(kiru::DesktopId);

  kiru::platform::LinuxPlatform system;
  kiru::platform::Platform& platform = system.bundle();

  const QStringList files = kiru::GivenFiles(QApplication::arguments().mid(1), QDir::currentPath());
  if (!platform.singleInstance.acquire(kiru::SingleInstanceName)) {
    // Files go to the first copy, which adds them and comes to the front.
    // Without them, or without a session bus, it is only brought back; if it
    // has no window yet there is nobody to tell and we just end.
    if (files.isEmpty() || !platform.singleInstance.handOverFiles(kiru::DesktopId, files))
      platform.singleInstance.postToWindowOfClass(kiru::MainWindowClass, kiru::RestoreInstanceMessage);
    return 0;
  }

  const kiru::WorkingFoldersOutcome settled =
      kiru::SettleWorkingFolders(platform.fileSystem, platform.dialogs, kiru::ApplicationTitle);
  if (settled.terminate) return 1;

  const kiru::platform::MovedWindowWatch movedWindowWatch;
  kiru::TForm1 form(platform, settled.folders);
  kiru::platform::setWindowClass(form, kiru::MainWindowClass);
  const kiru::platform::InstanceMessageFilter restoreFilter(kiru::RestoreInstanceMessage,
                                                            [&form] { kiru::platform::restoreAndRaise(form); });
  platform.singleInstance.offerFileHandover(kiru::DesktopId, [&form](const QStringList& handed) {
    kiru::platform::restoreAndRaise(form);
    form.AddGivenFiles(handed);
  });
  form.show();
  form.RestoreLastSession();
  // After the last session's rows, once the window is up.
  form.AddGivenFiles(files);
  return app.exec();
}
