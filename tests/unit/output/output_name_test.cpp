#include "output/output_name.h"

#include <gtest/gtest.h>
#include <QSet>

#include "output/output_paths.h"
#include "qstring_printer.h"

namespace kiru::output {
namespace {

struct Folder {
  QSet<QString> files;
  QStringList asked;
  TakenFn exists() {
    return [this](const QString& p) {
      asked << p;
      return files.contains(p);
    };
  }
};

TEST(OutputNameRule, GrowsUntilFree) {
  Folder f;
  auto r = FirstFreeName("/out/a.mp4", ".mp4", EncoderNameMark, 255, f.exists());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, "/out/a.mp4");
  EXPECT_EQ(r->tries, 0);

  f.files = {"/out/a.mp4", "/out/a-1.mp4"};
  r = FirstFreeName("/out/a.mp4", ".mp4", EncoderNameMark, 255, f.exists());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, "/out/a-1-1.mp4");
  EXPECT_EQ(r->tries, 2);
  EXPECT_EQ(FileNamePart(r->path), "a-1-1.mp4");
}

// The list's mark and the encoder's are the same rule: each try puts one more
// mark in front of the extension.
TEST(OutputNameRule, EachMarkGrowsTheSameWay) {
  Folder f;
  f.files = {"/out/a.mp4", "/out/a(new).mp4", "/out/a-1.mp4"};
  auto listName = FirstFreeName("/out/a.mp4", ".mp4", ListNameMark, 255, f.exists());
  ASSERT_TRUE(listName);
  EXPECT_EQ(listName->path, "/out/a(new)(new).mp4");
  EXPECT_EQ(listName->tries, 2);
  auto encoderName = FirstFreeName("/out/a.mp4", ".mp4", EncoderNameMark, 255, f.exists());
  ASSERT_TRUE(encoderName);
  EXPECT_EQ(encoderName->path, "/out/a-1-1.mp4");
}

TEST(OutputNameRule, OnlyTheFileNameChanges) {
  Folder f;
  f.files = {"/out/my.mp4 files/clip.mp4"};
  auto r = FirstFreeName("/out/my.mp4 files/clip.mp4", ".mp4", EncoderNameMark, 255, f.exists());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, "/out/my.mp4 files/clip-1.mp4");

  // A name that does not end in the profile's extension: before its own
  // extension, or at its end when it has none.
  f.files = {"/o.mp4/clip.MP4", "/o.mp4/clip", "/o.mp4/.mp4", "/o.mp4/.hidden"};
  EXPECT_EQ(FirstFreeName("/o.mp4/clip.MP4", ".mp4", EncoderNameMark, 255, f.exists())->path, "/o.mp4/clip-1.MP4");
  EXPECT_EQ(FirstFreeName("/o.mp4/clip", ".mp4", EncoderNameMark, 255, f.exists())->path, "/o.mp4/clip-1");
  EXPECT_EQ(FirstFreeName("/o.mp4/.mp4", ".mp4", EncoderNameMark, 255, f.exists())->path, "/o.mp4/-1.mp4");
  EXPECT_EQ(FirstFreeName("/o.mp4/.hidden", ".mp4", EncoderNameMark, 255, f.exists())->path, "/o.mp4/.hidden-1");
  EXPECT_EQ(FirstFreeName("/o.mp4/clip", "", EncoderNameMark, 255, f.exists())->path, "/o.mp4/clip-1");
}

TEST(OutputNameRule, AtTheCapacityTheNameGivesUpItsEnd) {
  const QString folder = "/out/" + QString(40, 'd') + "/";
  const QString full = folder + QString(60, 'n') + ".mp4";  // 110 characters
  Folder f;
  f.files = {full};
  auto r = FirstFreeName(full, ".mp4", EncoderNameMark, full.size(), f.exists());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, folder + QString(58, 'n') + "-1.mp4");

  // Every shortened name taken too: the rule still ends, inside the folder,
  // and reports that no name is left.
  f.files.clear();
  f.exists();
  for (int k = 0; k <= 40; ++k) {
    const QString suffix = QString("-1").repeated(k);
    f.files.insert(folder + QString(60 - 2 * k > 0 ? 60 - 2 * k : 0, 'n') + suffix + ".mp4");
  }
  f.asked.clear();
  r = FirstFreeName(full, ".mp4", EncoderNameMark, full.size(), f.exists());
  EXPECT_FALSE(r);
  for (const QString& p : f.asked) {
    EXPECT_TRUE(p.startsWith(folder)) << p.toStdString();
    EXPECT_LE(p.size(), full.size());
  }
  EXPECT_LT(f.asked.size(), 100);
}

TEST(OutputNameRule, NeverSplitsACharacter) {
  // Characters outside the basic plane count once, like the job record
  // counts them, and are never cut in half.
  const QString clapper = QString::fromUtf8("\xF0\x9F\x8E\xAC");
  const QString full = "/o/" + clapper + clapper + "a.mp4";  // 10 characters
  Folder f;
  f.files = {full};
  auto r = FirstFreeName(full, ".mp4", EncoderNameMark, 10, f.exists());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, "/o/" + clapper + "-1.mp4");
}

}  // namespace
}  // namespace kiru::output
