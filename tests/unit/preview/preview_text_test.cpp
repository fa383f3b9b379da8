// The preview's texts: the shortened name and the two tool command lines,
// which must give the tools back the path they were given.
#include "preview/preview_text.h"

#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "preview/player_start.h"

namespace {

using namespace kiru::preview;

TEST(ShortenName, KeepsUpTo22CharactersAndShortensLongerNamesTo15) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"abcdefghijklmnop12.mp4", "abcdefghijklmnop12.mp4"},  // 22: whole
      {"abcdefghijklmnop123.mp4", "abcd...p123.mp4"},        // 23
      {"", ""},
      {"日本語の長いファイル名の動画ファイルです.avi", "日本語の...イルです.avi"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
}

TEST(PlayerCommandLine, IsTheToolsFormatWithTheSourceQuoted) {
  EXPECT_EQ(PlayerCommandLine(37, 71303175, "/home/bob/clips/holiday.avi"),
            "preview kdv  -ss  37 -x 320 -y 240 -parent 71303175  \"/home/bob/clips/holiday.avi\"");
  // A name with a quote stays one argument and adds none.
  const QString odd = "/v/a\" -x 9 \"b\\";
  const QStringList words = kiru::platform::SplitCommandLine(PlayerCommandLine(0, 1, odd));
  ASSERT_EQ(words.size(), 11);
  EXPECT_EQ(words.last(), odd);
}

TEST(SnapshotCommandLine, NamesThePictureAfterTheSourceAndTheSecond) {
  EXPECT_EQ(SnapshotCommandLine("/clips/holiday.avi", 37, "/out/"),
            "zentrix kdv -i \"/clips/holiday.avi\"   -f  image2  -t  0.0001 -ss  37   \"/out/holiday.avi-37.bmp\"");
  const QStringList words = kiru::platform::SplitCommandLine(SnapshotCommandLine("/c/x\".mp4", 5, "/o\\/"));
  ASSERT_EQ(words.size(), 11);
  EXPECT_EQ(words[3], "/c/x\".mp4");
  EXPECT_EQ(words.last(), "/o\\/x\".mp4-5.bmp");
}

TEST(FolderWithSeparator, EndsInOneSlash) {
  EXPECT_EQ(FolderWithSeparator("/home/bob/KIRU/clip.mp4"), "/home/bob/KIRU/");
  EXPECT_EQ(FolderWithSeparator("/clip.mp4"), "/");
  EXPECT_EQ(FolderWithSeparator("clip.mp4"), "");
}

}  // namespace
