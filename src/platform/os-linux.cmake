# Linux and X11: the services' implementations, listed one by one.
target_sources(kiru_platform PRIVATE
  dbus_file_handover.cpp dbus_file_handover.h
  freedesktop_notices.cpp freedesktop_notices.h
  instance_window.cpp instance_window.h
  linux_file_system.cpp linux_file_system.h
  linux_platform.cpp linux_platform.h
  linux_processes.cpp linux_processes.h
  linux_shell.cpp linux_shell.h
  linux_single_instance.cpp linux_single_instance.h
  power_logind.cpp power_logind.h
  qt_dialogs.cpp qt_dialogs.h
  window_move.cpp window_move.h
  x11_display.h
  x11_foreign_window.cpp x11_foreign_window.h
  x11_rendezvous.cpp x11_rendezvous.h)
target_link_libraries(kiru_platform PRIVATE Qt6::Gui Qt6::Widgets Qt6::DBus X11::X11)
