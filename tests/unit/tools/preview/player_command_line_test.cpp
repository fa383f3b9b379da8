// The player's command line: what the main window and the trim dialog pass is
// accepted, anything else is refused, each for its own reason, and ends the
// program with exit code 2 before it opens a window (so these run without a
// display).
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>

#include "tools/preview/player_args.h"
#include "x11/tools/preview/player_process.h"

namespace {

using kiru::player::parsePlayerArgs;

// Copies the C strings into std::string words as the parser takes them.
std::vector<std::string> words(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// Without -parent the parent is 0. The largest 32-bit value, 4294967295, is accepted.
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

TEST(PlayerCommandLine, RefusesEverythingElseSayingWhy) {
  const std::vector<std::string> good = {"kdv", "-ss", "0", "-x", "320", "-y", "240", "clip.mp4"};
  // Keeps the first keep words of good (by default 7, everything before the source) and appends
  // tail. For example, with({}) has no source at all.
  const auto with = [&](std::initializer_list<const char*> tail, size_t keep = 7) {
    std::vector<std::string> args(good.begin(), good.begin() + std::ptrdiff_t(keep));
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };
  const std::string notOurs = "this program is started by KIRU dEdo Video Converter only";
  const std::string usage = "usage: preview TOKEN -ss SECOND -x WIDTH -y HEIGHT [-parent WINDOW] SOURCE";
  const std::string size = "-x and -y want a window size in pixels";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
  };
  // The words must come in a fixed order: token, -ss, -x, -y, an optional -parent, then the source
  // last. Any other shape gives the usage text. Widths and heights of 0 and 8193 are refused.
  // -parent must be nonzero decimal within 32 bits.
  const Case cases[] = {
      {"nothing", {}, notOurs},
      {"no guard token", {good.begin() + 1, good.end()}, notOurs},
      {"wrong guard token", words({"abc", "-ss", "0", "-x", "320", "-y", "240", "clip.mp4"}), notOurs},
      {"negative second", words({"kdv", "-ss", "-5", "-x", "320", "-y", "240", "clip.mp4"}),
       "-ss wants a whole number of seconds, not \"-5\""},
      {"fraction of a second", words({"kdv", "-ss", "1.5", "-x", "320", "-y", "240", "clip.mp4"}),
       "-ss wants a whole number of seconds, not \"1.5\""},
      {"zero width", words({"kdv", "-ss", "0", "-x", "0", "-y", "240", "clip.mp4"}), size},
      {"height past the largest", words({"kdv", "-ss", "0", "-x", "320", "-y", "8193", "clip.mp4"}), size},
      {"options swapped", words({"kdv", "-x", "320", "-ss", "0", "-y", "240", "clip.mp4"}), usage},
      {"extra option", with({"clip.mp4", "-fs"}), usage},
      {"no source", with({}), usage},
      {"empty source", with({""}), "no source file given"},
      {"parent without a window", with({"-parent", "clip.mp4"}), usage},
      {"parent zero", with({"-parent", "0", "clip.mp4"}), "-parent wants a window id in decimal, not \"0\""},
      {"parent past 32 bits", with({"-parent", "4294967296", "clip.mp4"}),
       "-parent wants a window id in decimal, not \"4294967296\""},
      {"parent in hex", with({"-parent", "0x3a00007", "clip.mp4"}),
       "-parent wants a window id in decimal, not \"0x3a00007\""},
      {"parent after the source", with({"clip.mp4", "-parent", "62914567"}), usage},
  };
  // A fresh error string for each case, so no message carries over from the case before.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parsePlayerArgs(c.args, error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }
}

// The program itself: a refusal is said on standard error and ends it with
// exit code 2.
TEST(PlayerCommandLine, TheProgramEndsWithExitCode2OnARefusal) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Runs the real program with its standard error redirected to a file. waitForExit waits up to 30
  // seconds and gives the exit code.
  kiru::test::PlayerProcess player;
  player.setErrorFile(dir.filePath("errors"));
  ASSERT_TRUE(player.start({"abc", "-ss", "0", "-x", "320", "-y", "240", "clip.mp4"}));
  EXPECT_EQ(player.waitForExit(30000), 2);
  QFile errors(dir.filePath("errors"));
  ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
  // The program prefixes the refusal with "preview: " and ends it with a newline.
  EXPECT_EQ(errors.readAll(), QByteArray("preview: this program is started by KIRU dEdo Video Converter only\n"));
}

}  // namespace
