#include "app/given_files.h"

#include <gtest/gtest.h>

namespace {

using kiru::GivenFiles;

TEST(GivenFilesTest, EveryArgumentBecomesAnAbsolutePathInItsOrder) {
  struct Case {
    const char* argument;
    const char* path;
  };
  const Case cases[] = {
      {"/v/clip.avi", "/v/clip.avi"},
      {"clip.avi", "/home/bob/clip.avi"},              // from the start's own folder
      {"../v/./clip.avi", "/home/v/clip.avi"},         // spelled out
      {"file:///v/My%20Clip.mp4", "/v/My Clip.mp4"},   // a desktop's URL
      {"-rare name.mp4", "/home/bob/-rare name.mp4"},  // no options: a file
      {"a:b.mp4", "/home/bob/a:b.mp4"},                // a colon is no scheme of ours
      {"/v/Ünïcødé клип.mkv", "/v/Ünïcødé клип.mkv"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GivenFiles({QString::fromUtf8(c.argument)}, QStringLiteral("/home/bob")),
              QStringList{QString::fromUtf8(c.path)})
        << c.argument;
  EXPECT_EQ(GivenFiles({"b.avi", "", "a.avi"}, "/v"), QStringList({"/v/b.avi", "/v/a.avi"}));
  EXPECT_TRUE(GivenFiles({}, "/v").isEmpty());
}

}  // namespace
