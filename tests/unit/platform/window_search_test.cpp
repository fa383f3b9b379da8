// The window search loop shared by the main window's preview and the trim
// dialog, driven through the recording fake.
#include <gtest/gtest.h>

#include "fakes/fake_foreign_windows.h"

namespace {

using kiru::fakes::FakeForeignWindows;

// Each case gives the window the fake returns, the look at which it appears and the looks allowed,
// and expects the id found, looks made and pauses; pauses come only between looks, so 41 looks
// make 40 pauses, and zero looks return 0.
TEST(WindowSearch, LooksUntilFoundWithPausesBetweenLooksOnly) {
  struct Case {
    const char* name;
    kiru::platform::ForeignWindowId window;
    int appearsAtLook;
    int looks;
    kiru::platform::ForeignWindowId found;
    int looked;
    int pauses;
  };
  // In "one look too late" the window appears at look 32 but only 31 are allowed, giving 0 after
  // 31 looks and 30 pauses.
  const Case cases[] = {
      {"at once", 7, 1, 41, 7, 1, 0},
      {"at the last look", 7, 41, 41, 7, 41, 40},
      {"one look too late", 7, 32, 31, 0, 31, 30},
      {"never", 0, 1, 41, 0, 41, 40},
      {"no looks", 7, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FakeForeignWindows windows;
    windows.window = c.window;
    windows.appearsAtLook = c.appearsAtLook;
    EXPECT_EQ(windows.waitForWindow("Preview", 42, c.looks), c.found) << c.name;
    EXPECT_EQ(static_cast<int>(windows.looks.size()), c.looked) << c.name;
    EXPECT_EQ(windows.pauses, c.pauses) << c.name;
    // Every look must pass on the title and pid given to waitForWindow.
    for (const auto& look : windows.looks) {
      EXPECT_EQ(look.title, "Preview") << c.name;
      EXPECT_EQ(look.pid, 42) << c.name;
    }
  }
}

}  // namespace
