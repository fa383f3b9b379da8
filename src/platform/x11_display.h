// The X connection the toolkit draws with, for the requests it has no call
// of its own for.
#pragma once

#include <QGuiApplication>

// Xlib's macros clash with Qt's names: Qt first.
#include <X11/Xlib.h>

namespace kiru::platform {

// Null when the program does not run on X11.
inline Display* qtDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace kiru::platform
