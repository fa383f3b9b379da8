// The X11 side of the single-instance rendezvous, shared by the sender and
// the receiving filter.
#pragma once

#include <QString>
#include <cstdint>

// Xlib's macros clash with Qt's names: Qt first.
#include <X11/Xlib.h>

namespace kiru::platform::x11 {

// The type of our client message; data.l[0] carries the message number,
// data.l[1] and data.l[2] its two parameters.
inline constexpr const char* InstanceMessageAtom = "_KIRU_INSTANCE_MESSAGE";

// A top-level window whose WM_CLASS class or instance is windowClass: one
// the window manager lists (_NET_CLIENT_LIST), else any window below the
// root at whatever depth a manager's frames put it.
Window findWindowOfClass(Display* display, const QString& windowClass);

bool postInstanceMessage(Display* display, Window window, std::uint32_t message);

}  // namespace kiru::platform::x11
