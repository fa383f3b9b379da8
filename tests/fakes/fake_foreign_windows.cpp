/*
 * Each findWindow call is recorded and finds the window only from look appearsAtLook on; with 3,
 * looks one and two return 0. sendKey records each key and answers keysDelivered.
 */
#include "fakes/fake_foreign_windows.h"

namespace kiru::fakes {

platform::ForeignWindowId FakeForeignWindows::findWindow(const QString& title, platform::ProcessId pid,
                                                         platform::ForeignWindowId within) {
  looks.push_back({title, pid, within});
  const bool shown = window != 0 && static_cast<int>(looks.size()) >= appearsAtLook;
  return shown ? window : 0;
}

bool FakeForeignWindows::sendKey(platform::ForeignWindowId target, int keyCode) {
  keys.push_back({target, keyCode});
  return keysDelivered;
}

}  // namespace kiru::fakes
