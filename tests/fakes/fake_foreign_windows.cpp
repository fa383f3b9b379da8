#include "fakes/fake_foreign_windows.h"

namespace kiru::fakes {

platform::ForeignWindowId FakeForeignWindows::findWindow(const QString& title, platform::ProcessId pid) {
  looks.push_back({title, pid});
  const bool shown = window != 0 && static_cast<int>(looks.size()) >= appearsAtLook;
  return shown ? window : 0;
}

bool FakeForeignWindows::adopt(platform::ForeignWindowId adopted, QWidget& panel) {
  adoptions.push_back({adopted, &panel});
  return adoptSucceeds;
}

void FakeForeignWindows::release(platform::ForeignWindowId released) { releases.push_back(released); }

bool FakeForeignWindows::sendKey(platform::ForeignWindowId target, int keyCode) {
  keys.push_back({target, keyCode});
  return keysDelivered;
}

}  // namespace kiru::fakes
