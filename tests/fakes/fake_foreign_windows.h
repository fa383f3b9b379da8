// Recording stand-in for ForeignWindows: a test says from which look on the
// player's window shows up, then reads where it was looked for and which keys
// went where. Nothing sleeps.
#pragma once

#include <QString>
#include <vector>

#include "platform/foreign_window.h"

namespace kiru::fakes {

class FakeForeignWindows : public platform::ForeignWindows {
 public:
  struct Look {
    QString title;
    platform::ProcessId pid = 0;
    platform::ForeignWindowId within = 0;
  };
  struct KeySent {
    platform::ForeignWindowId window = 0;
    int keyCode = 0;
  };

  // The window the search finds from look number `appearsAtLook` on (counted
  // over the fake's life, from 1); 0 = never.
  platform::ForeignWindowId window = 0;
  int appearsAtLook = 1;
  bool keysDelivered = true;

  std::vector<Look> looks;
  int pauses = 0;
  std::vector<KeySent> keys;

  platform::ForeignWindowId findWindow(const QString& title, platform::ProcessId pid,
                                       platform::ForeignWindowId within) override;
  bool sendKey(platform::ForeignWindowId window, int keyCode) override;

 protected:
  void pauseBetweenLooks() override { ++pauses; }
};

}  // namespace kiru::fakes
