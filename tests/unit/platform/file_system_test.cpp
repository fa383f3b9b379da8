#include "platform/linux_file_system.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace kiru::platform;

void makeFile(const QString& path, int size) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(size, 'x'));
}

TEST(LinuxFileSystem, FoldersFilesAndSizes) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString sub = dir.filePath("a b");
  EXPECT_FALSE(fs.folderExists(sub));
  EXPECT_TRUE(fs.createFolder(sub));
  EXPECT_FALSE(fs.createFolder(sub));                  // already there
  EXPECT_FALSE(fs.createFolder(dir.filePath("x/y")));  // one level only
  EXPECT_TRUE(fs.folderExists(sub));
  EXPECT_FALSE(fs.fileExists(sub));
  makeFile(sub + "/clip.avi", 1234);
  EXPECT_TRUE(fs.fileExists(sub + "/clip.avi"));
  EXPECT_FALSE(fs.folderExists(sub + "/clip.avi"));
  EXPECT_EQ(fs.fileSize(sub + "/clip.avi"), 1234);
  EXPECT_EQ(fs.fileSize(sub + "/none.avi"), -1);
  EXPECT_EQ(fs.fileSize(sub), -1);
}

TEST(LinuxFileSystem, ListsMatchingFilesOnly) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  makeFile(dir.filePath("Help.CHM"), 1);
  makeFile(dir.filePath("guide.chm"), 1);
  makeFile(dir.filePath("notes.txt"), 1);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.chm"));
  QStringList found = fs.listFiles(dir.path(), "*.chm");
  found.sort();
  EXPECT_EQ(found, QStringList({"Help.CHM", "guide.chm"}));
  EXPECT_TRUE(fs.listFiles(dir.filePath("missing"), "*").isEmpty());
}

TEST(LinuxFileSystem, ReadsWritesAndRemovesWholeFiles) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString file = dir.filePath("destination.ini");
  EXPECT_EQ(fs.readFile(file), std::nullopt);  // missing
  EXPECT_TRUE(fs.writeFile(file, "a\r\nb\r\n"));
  EXPECT_EQ(fs.readFile(file), QByteArray("a\r\nb\r\n"));
  EXPECT_TRUE(fs.writeFile(file, QByteArray()));
  EXPECT_EQ(fs.readFile(file), QByteArray());
  EXPECT_EQ(fs.readFile(dir.path()), std::nullopt);  // a folder is no file
  EXPECT_FALSE(fs.writeFile(dir.path(), "a"));
  EXPECT_FALSE(fs.writeFile(dir.filePath("no/folder/destination.ini"), "a"));
  EXPECT_FALSE(fs.removeFile(dir.path()));  // never a folder
  EXPECT_TRUE(fs.folderExists(dir.path()));
  EXPECT_TRUE(fs.removeFile(file));
  EXPECT_FALSE(fs.fileExists(file));
  EXPECT_FALSE(fs.removeFile(file));
}

TEST(LinuxFileSystem, CurrentFolderAndOwnPlaces) {
  QTemporaryDir dir;
  LinuxFileSystem fs;
  const QString before = fs.currentFolder();
  EXPECT_TRUE(fs.setCurrentFolder(dir.path()));
  EXPECT_EQ(fs.currentFolder(), QDir(dir.path()).canonicalPath());
  EXPECT_FALSE(fs.setCurrentFolder(dir.filePath("missing")));
  EXPECT_TRUE(fs.setCurrentFolder(before));
  EXPECT_TRUE(fs.executablePath().endsWith("/platform_file_system_test"));
  EXPECT_EQ(fs.appDir(), QStringLiteral(KIRU_TEST_BIN));
  EXPECT_FALSE(fs.userName().isEmpty());
}

// Scratch files go to the cache folder the desktop names, never to a relative
// one (that would land in whatever folder the program was started from).
TEST(LinuxFileSystem, CacheFolderFollowsXdgCacheHome) {
  const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", "/home/ann/");
  LinuxFileSystem fs;
  const struct {
    const char* xdg;
    const char* cache;
  } cases[] = {{"/var/cache/ann/", "/var/cache/ann"}, {"", "/home/ann/.cache"}, {"rel/cache", "/home/ann/.cache"}};
  for (const auto& c : cases) {
    qputenv("XDG_CACHE_HOME", c.xdg);
    EXPECT_EQ(fs.cacheFolder(), QString::fromUtf8(c.cache)) << c.xdg;
  }
  qputenv("HOME", oldHome);
  if (oldCache.isNull())
    qunsetenv("XDG_CACHE_HOME");
  else
    qputenv("XDG_CACHE_HOME", oldCache);
}

TEST(PathText, JoinAndFolder) {
  EXPECT_EQ(joinPath("/home/bob", "KIRU"), "/home/bob/KIRU");
  EXPECT_EQ(joinPath("/", "KIRU"), "/KIRU");
  EXPECT_EQ(joinPath("", "KIRU"), "KIRU");
  EXPECT_EQ(folderOf("/opt/kiru/KIRU dEdo Video Converter"), "/opt/kiru");
  EXPECT_EQ(folderOf("/KIRU"), "/");
  EXPECT_EQ(folderOf("KIRU"), "");
}

}  // namespace
