#include "output/output_paths.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/characters.h"
#include "platform/linux_file_system.h"

using namespace kiru::output;

namespace {

kiru::platform::LinuxFileSystem fs;

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(OutputPaths, JoinAndRename) {
  EXPECT_EQ(JoinOutputPath("/out", "clip.mp4"), "/out/clip.mp4");
  EXPECT_EQ(JoinOutputPath("/out/", "clip.mp4"), "/out/clip.mp4");
  EXPECT_EQ(JoinOutputPath("/", "clip.mp4"), "/clip.mp4");
  EXPECT_EQ(WithOutputExt("clip.avi", ".mp4"), "clip.mp4");
  EXPECT_EQ(WithOutputExt("my.mp4.avi", ".mp4"), "my.mp4.mp4");
  EXPECT_EQ(WithOutputExt("README", ".mp4"), "README.mp4");
  EXPECT_EQ(WithOutputExt(".hidden", ".mp4"), ".mp4");
  EXPECT_EQ(FileNamePart("/a/b/clip(new).mp4"), "clip(new).mp4");
  EXPECT_EQ(DefaultDestination("/home/ann"), "/home/ann/KIRU");
}

TEST(OutputPaths, UniqueNamesStepOverEveryTakenEntry) {
  QTemporaryDir dir;
  const QString d = dir.path();
  EXPECT_EQ(MakeUniqueOutputPath(fs, d + "/clip.mp4", ".mp4").path, d + "/clip.mp4");
  Touch(d + "/clip.mp4");
  EXPECT_EQ(MakeUniqueOutputPath(fs, d + "/clip.mp4", ".mp4").path, d + "/clip(new).mp4");
  Touch(d + "/clip(new).mp4");
  EXPECT_EQ(MakeUniqueOutputPath(fs, d + "/clip.mp4", ".mp4").path, d + "/clip(new)(new).mp4");
  EXPECT_EQ(SourceDerivedOutputPath(fs, d + "/", "clip.avi", ".mp4").path, d + "/clip(new)(new).mp4");

  Touch(d + "/my.mp4.mp4");
  EXPECT_EQ(MakeUniqueOutputPath(fs, d + "/my.mp4.mp4", ".mp4").path, d + "/my.mp4(new).mp4");

  ASSERT_TRUE(QDir(d).mkdir("folder.mp4"));
  EXPECT_EQ(MakeUniqueOutputPath(fs, d + "/folder.mp4", ".mp4").path, d + "/folder(new).mp4");
}

TEST(OutputPaths, LongPathsKeepTheirExtension) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  const QString longName = QString(300, 'n') + ".mp4";
  const QString fitted = MakeUniqueOutputPath(fs, folder + longName, ".mp4").path;
  EXPECT_EQ(fitted.size(), OutputPathCapacity);
  EXPECT_TRUE(fitted.endsWith("n.mp4"));
  Touch(fitted);
  const QString next = MakeUniqueOutputPath(fs, folder + longName, ".mp4").path;
  EXPECT_EQ(next.size(), OutputPathCapacity);
  EXPECT_TRUE(next.endsWith("n(new).mp4"));
  EXPECT_EQ(FitOutputPath(folder + "short.mp4"), folder + "short.mp4");
  EXPECT_EQ(FitOutputPath(folder + longName), fitted);
}

TEST(OutputPaths, FolderMustLeaveRoomForAName) {
  const QString folder = QStringLiteral("/") + QString(248, u'f');  // 249 characters
  EXPECT_TRUE(LeavesRoomForName(folder, ".mp4"));                   // 249 + "/x.mp4" = 255
  EXPECT_FALSE(LeavesRoomForName(folder + u'f', ".mp4"));
  EXPECT_FALSE(LeavesRoomForName(folder, ".mpeg"));
  // Characters as the user counts them: one emoji is one.
  EXPECT_TRUE(LeavesRoomForName(QStringLiteral("/") + QString(247, u'f') + QStringLiteral("\U0001F600"), ".mp4"));
}

TEST(OutputPaths, CapacityCountsCharactersOutsideTheBasicPlane) {
  // Each of these is one character but two UTF-16 units: the path holds
  // 255 characters and about 310 units, so it fits as it is. The long
  // folder keeps the name within the 255 bytes a Linux file name may have.
  QTemporaryDir dir;
  const QString folder = dir.path() + "/" + QString(200 - dir.path().size() - 2, 'd') + "/";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC");  // U+1F3AC
  const qsizetype stemCharacters = OutputPathCapacity - folder.size() - 4;
  QString stem;
  for (qsizetype i = 0; i < stemCharacters; ++i) stem += emoji;
  const QString atLimit = folder + stem + ".mp4";
  ASSERT_EQ(kiru::CharacterCount(atLimit), OutputPathCapacity);
  EXPECT_EQ(FitOutputPath(atLimit), atLimit);
  EXPECT_EQ(MakeUniqueOutputPath(fs, atLimit, ".mp4").path, atLimit);

  // One character more: the last emoji goes whole, never half of its pair.
  const QString over = folder + stem + emoji + ".mp4";
  EXPECT_EQ(FitOutputPath(over), atLimit);
  Touch(atLimit);
  const QString next = MakeUniqueOutputPath(fs, over, ".mp4").path;
  EXPECT_EQ(kiru::CharacterCount(next), OutputPathCapacity);
  EXPECT_EQ(next, folder + stem.left(stem.size() - 2 * 5) + "(new).mp4");
}

TEST(OutputPaths, DestinationTexts) {
  QTemporaryDir dir;
  const QString home = dir.path() + "/home";
  const QString user = home + "/Documents/KIRU/KIRU dEdo Video Converter";
  ASSERT_TRUE(QDir().mkpath(user + "/Movies"));
  EXPECT_EQ(ResolveDestination("~", home, user), home);
  EXPECT_EQ(ResolveDestination("~/Videos", home, user), home + "/Videos");
  EXPECT_EQ(ResolveDestination("Movies", home, user), user + "/Movies");
  EXPECT_EQ(ResolveDestination("/srv/out", home, user), "/srv/out");
  EXPECT_TRUE(NamesExistingFolder(fs, "Movies", home, user));
  EXPECT_TRUE(NamesExistingFolder(fs, "~/Documents", home, user));
  EXPECT_FALSE(NamesExistingFolder(fs, "", home, user));
  EXPECT_FALSE(NamesExistingFolder(fs, "Nothing", home, user));
}

TEST(OutputPaths, EnsuredDestination) {
  QTemporaryDir dir;
  const QString home = dir.path() + "/home";
  const QString user = home + "/Documents/KIRU/KIRU dEdo Video Converter";
  ASSERT_TRUE(QDir().mkpath(user));
  const QString saved = QDir::currentPath();

  EXPECT_EQ(EnsuredDestination(fs, user, home, user), user);
  EXPECT_EQ(EnsuredDestination(fs, home + "/KIRU/Sub", home, user), user);  // one level only
  EXPECT_FALSE(QFileInfo::exists(home + "/KIRU"));
  EXPECT_EQ(EnsuredDestination(fs, home + "/KIRU", home, user), home + "/KIRU");  // created
  EXPECT_TRUE(QFileInfo(home + "/KIRU").isDir());
  EXPECT_EQ(QDir::currentPath(), QDir(home).canonicalPath());
  EXPECT_EQ(EnsuredDestination(fs, home + "/Work/Out", home, user), user);
  EXPECT_FALSE(QFileInfo::exists(home + "/Work"));
  EXPECT_EQ(EnsuredDestination(fs, "Documents", home, user), user);  // relative: under user dir
  QDir::setCurrent(saved);
}

}  // namespace
