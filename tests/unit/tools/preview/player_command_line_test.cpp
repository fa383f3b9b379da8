// The player's command line: what the main window and the trim dialog pass is
// accepted, anything else ends the program with exit code 2 before it opens
// a window (so these run without a display).
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QStringList>

#include "tools/preview/player_args.h"
#include "x11/tools/preview/player_process.h"

namespace {

using kiru::preview::parsePlayerArgs;

std::vector<std::string> words(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

TEST(PlayerCommandLine, AcceptsWhatTheCallersBuild) {
  std::string error;
  // The trim dialog's trailing blank does not make a word of its own.
  const auto args = parsePlayerArgs(words({"kdv", "-ss", "4000", "-x", "320", "-y", "240", "D:/a b.avi"}), error);
  ASSERT_TRUE(args) << error;
  EXPECT_EQ(args->startSecond, 4000);
  EXPECT_EQ(args->width, 320);
  EXPECT_EQ(args->height, 240);
  EXPECT_EQ(args->source, "D:/a b.avi");
  EXPECT_EQ(args->parent, 0UL);  // a top-level window of its own

  const auto inside =
      parsePlayerArgs(words({"kdv", "-ss", "0", "-x", "320", "-y", "240", "-parent", "4294967295", "c.mp4"}), error);
  ASSERT_TRUE(inside) << error;
  EXPECT_EQ(inside->parent, 4294967295UL);
  EXPECT_EQ(inside->source, "c.mp4");
}

TEST(PlayerCommandLine, RefusesEverythingElseWithExitCode2) {
  const QStringList good = {"kdv", "-ss", "0", "-x", "320", "-y", "240", "clip.mp4"};
  struct Case {
    const char* name;
    QStringList args;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"no guard token", good.mid(1)},
      {"wrong guard token", QStringList{"abc"} + good.mid(1)},
      {"negative second", {"kdv", "-ss", "-5", "-x", "320", "-y", "240", "clip.mp4"}},
      {"fraction of a second", {"kdv", "-ss", "1.5", "-x", "320", "-y", "240", "clip.mp4"}},
      {"zero width", {"kdv", "-ss", "0", "-x", "0", "-y", "240", "clip.mp4"}},
      {"options swapped", {"kdv", "-x", "320", "-ss", "0", "-y", "240", "clip.mp4"}},
      {"extra option", good + QStringList{"-fs"}},
      {"no source", good.mid(0, 7)},
      {"empty source", good.mid(0, 7) + QStringList{""}},
      {"parent without a window", good.mid(0, 7) + QStringList{"-parent", "clip.mp4"}},
      {"parent zero", good.mid(0, 7) + QStringList{"-parent", "0", "clip.mp4"}},
      {"parent past 32 bits", good.mid(0, 7) + QStringList{"-parent", "4294967296", "clip.mp4"}},
      {"parent in hex", good.mid(0, 7) + QStringList{"-parent", "0x3a00007", "clip.mp4"}},
      {"parent after the source", good + QStringList{"-parent", "62914567"}},
  };
  for (const Case& c : cases) {
    kiru::test::PlayerProcess player;
    ASSERT_TRUE(player.start(c.args)) << c.name;
    EXPECT_EQ(player.waitForExit(30000), 2) << c.name;
  }
}

}  // namespace
