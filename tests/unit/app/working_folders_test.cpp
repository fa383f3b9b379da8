/*
 * Tests SettleWorkingFolders, which chooses and creates the program's per-user folders below the
 * home folder. It reports the paths it settled on, or that the program must end. Most tests drive
 * it through a fake file system and fake dialogs, so each created folder and each message shown
 * can be checked; two run it on disk under a temporary HOME. A level that cannot be made is
 * reported in one message and left out of the path, and the walk goes on from the level above.
 */
#include "app/working_folders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_file_system.h"
#include "platform/linux_file_system.h"

namespace {

using kiru::SettleWorkingFolders;
using kiru::fakes::DialogCall;

// Passed in as the caption, and expected back as the caption of every message the tests see.
const QString Caption = QStringLiteral("KIRU dEdo Video Converter");
// The user folder expected when nothing fails: Documents, then KIRU, then a folder with the same
// name as Caption.
const QString Product = QStringLiteral("/home/bob/Documents/KIRU/KIRU dEdo Video Converter");
const QString Cache = QStringLiteral("kiru-dedo-video-converter");

class WorkingFoldersTest : public ::testing::Test {
 protected:
  // Only /home exists at first and the fake's home is /home/bob, so settle has to make every level
  // from the home folder downward.
  WorkingFoldersTest() { fs.addFolderTree("/home"); }
  kiru::WorkingFoldersOutcome settle() { return SettleWorkingFolders(fs, dialogs, Caption); }

  kiru::fakes::FakeFileSystem fs;
  kiru::fakes::FakeDialogs dialogs;
};

TEST_F(WorkingFoldersTest, CreatesEveryMissingLevelBelowTheUsersRoot) {
  const auto outcome = settle();
  ASSERT_FALSE(outcome.terminate);
  EXPECT_TRUE(dialogs.calls.empty());
  // The expected order is always parent before child, with the profile folder made before the two
  // cache levels.
  EXPECT_EQ(fs.created, QStringList({"/home/bob", "/home/bob/Documents", "/home/bob/Documents/KIRU", Product,
                                     Product + "/profile", "/home/bob/.cache", "/home/bob/.cache/" + Cache}));
  const kiru::WorkingFolders& f = outcome.folders;
  EXPECT_EQ(f.appDir, "/opt/kiru");
  EXPECT_EQ(f.homeDir, "/home/bob");
  EXPECT_EQ(f.configIni, "/opt/kiru/Config/config.ini");
  EXPECT_EQ(f.userDir, Product);
  EXPECT_EQ(f.profileDir, Product + "/profile");
  EXPECT_EQ(f.userProfileIni, Product + "/profile/userprofile.ini");
  EXPECT_EQ(f.destinationIni, Product + "/profile/destination.ini");
  EXPECT_EQ(f.cacheDir, "/home/bob/.cache/" + Cache);
}

TEST_F(WorkingFoldersTest, ExistingFoldersAreUsedAsTheyAre) {
  fs.addFolderTree(Product + "/profile");
  fs.addFolderTree("/home/bob/.cache/" + Cache);
  const auto outcome = settle();
  EXPECT_TRUE(fs.created.isEmpty());
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(outcome.folders.profileDir, Product + "/profile");
}

struct RefusedLevel {
  const char* refused;
  const char* message;
  const char* userDir;
  const char* profileDir;
};

// Each case refuses one level and expects one message and paths without that level. Refusing
// Documents gives /home/bob/KIRU/..., and refusing profile leaves profileDir equal to userDir. The
// messages name Documents as "My Documents" and the program folder as "PROG-NAME", not by path.
TEST_F(WorkingFoldersTest, ALevelThatCantBeMadeIsReportedAndSkipped) {
  const RefusedLevel cases[] = {
      {"/home/bob", "Can't create directory  \\bob !", "/home/Documents/KIRU/KIRU dEdo Video Converter",
       "/home/Documents/KIRU/KIRU dEdo Video Converter/profile"},
      {"/home/bob/Documents", "Can't create directory \\My Documents !", "/home/bob/KIRU/KIRU dEdo Video Converter",
       "/home/bob/KIRU/KIRU dEdo Video Converter/profile"},
      {"/home/bob/Documents/KIRU", "Can't create directory \\KIRU !", "/home/bob/Documents/KIRU dEdo Video Converter",
       "/home/bob/Documents/KIRU dEdo Video Converter/profile"},
      {"/home/bob/Documents/KIRU/KIRU dEdo Video Converter", "Can't create directory \\PROG-NAME !",
       "/home/bob/Documents/KIRU", "/home/bob/Documents/KIRU/profile"},
      {"/home/bob/Documents/KIRU/KIRU dEdo Video Converter/profile", "Can't create directory \\profile !",
       "/home/bob/Documents/KIRU/KIRU dEdo Video Converter", "/home/bob/Documents/KIRU/KIRU dEdo Video Converter"},
  };
  // A fresh fake for each case, so one case's refused folder and messages do not carry into the
  // next.
  for (const RefusedLevel& c : cases) {
    kiru::fakes::FakeFileSystem fs;
    kiru::fakes::FakeDialogs dialogs;
    fs.addFolderTree("/home");
    fs.refuseCreate.insert(c.refused);
    const auto outcome = SettleWorkingFolders(fs, dialogs, Caption);
    EXPECT_FALSE(outcome.terminate);
    ASSERT_EQ(dialogs.calls.size(), 1u) << c.refused;
    EXPECT_EQ(dialogs.last().kind, DialogCall::Kind::Message);
    EXPECT_EQ(dialogs.last().caption, Caption);
    EXPECT_EQ(dialogs.last().text, c.message);
    EXPECT_EQ(outcome.folders.userDir, c.userDir);
    EXPECT_EQ(outcome.folders.profileDir, c.profileDir);
    // destinationIni is built from profileDir, so it also moves up a level when the profile level
    // fails.
    EXPECT_EQ(outcome.folders.destinationIni, QString(c.profileDir) + "/destination.ini");
  }
}

// The documents folder is the desktop's (xdg-user-dirs) where it names one
// inside the home folder; elsewhere, and where a working folder was already
// made at ~/Documents, that stays.
TEST_F(WorkingFoldersTest, TheDesktopsDocumentsFolderHoldsTheWorkingFolder) {
  struct Case {
    const char* documents;
    const char* existing;  // a folder already there, or ""
    const char* userDir;
  };
  const Case cases[] = {
      {"/home/bob/Dokumente", "", "/home/bob/Dokumente/KIRU/KIRU dEdo Video Converter"},
      {"/home/bob/Files/Docs", "", "/home/bob/Files/Docs/KIRU/KIRU dEdo Video Converter"},
      {"/home/bob/Documents", "", "/home/bob/Documents/KIRU/KIRU dEdo Video Converter"},
      // A folder the desktop switched off names the home folder itself.
      {"/home/bob", "", "/home/bob/Documents/KIRU/KIRU dEdo Video Converter"},
      {"/srv/shared/docs", "/srv/shared/docs", "/home/bob/Documents/KIRU/KIRU dEdo Video Converter"},
      {"", "", "/home/bob/Documents/KIRU/KIRU dEdo Video Converter"},
      // The user's profiles of an earlier run stay in use.
      {"/home/bob/Dokumente", "/home/bob/Documents/KIRU/KIRU dEdo Video Converter",
       "/home/bob/Documents/KIRU/KIRU dEdo Video Converter"},
  };
  // In the fifth case /srv/shared/docs exists but lies outside home, and the default under
  // ~/Documents is still used, so an existing folder alone does not make a documents folder count.
  for (const Case& c : cases) {
    kiru::fakes::FakeFileSystem fs;
    kiru::fakes::FakeDialogs dialogs;
    fs.addFolderTree("/home");
    if (*c.existing) fs.addFolderTree(c.existing);
    fs.documents = c.documents;
    const auto outcome = SettleWorkingFolders(fs, dialogs, Caption);
    EXPECT_TRUE(dialogs.calls.empty()) << c.documents;
    EXPECT_EQ(outcome.folders.userDir, c.userDir) << c.documents;
    EXPECT_EQ(outcome.folders.profileDir, QString(c.userDir) + "/profile") << c.documents;
  }
}

TEST_F(WorkingFoldersTest, ADocumentsLevelThatCantBeMadeIsReportedOnce) {
  fs.documents = "/home/bob/Files/Docs";
  // Refusing /home/bob/Files, a level above the desktop's Docs, yields the single documents
  // message. The user folder then drops the whole documents part and sits directly in home.
  fs.refuseCreate.insert("/home/bob/Files");
  const auto outcome = settle();
  EXPECT_EQ(dialogs.texts(), QStringList{"Can't create directory \\My Documents !"});
  EXPECT_EQ(outcome.folders.userDir, "/home/bob/KIRU/KIRU dEdo Video Converter");
}

TEST_F(WorkingFoldersTest, AFileInTheWayCountsAsAFailedLevel) {
  // A plain file at the profile path blocks creation just as a refusal does, so profileDir falls
  // back to Product.
  fs.addFolderTree(Product);
  fs.addFile(Product + "/profile");
  const auto outcome = settle();
  EXPECT_EQ(dialogs.texts(), QStringList{"Can't create directory \\profile !"});
  EXPECT_EQ(outcome.folders.profileDir, Product);
}

TEST_F(WorkingFoldersTest, WithoutAUsersRootTheProgramEnds) {
  kiru::fakes::FakeFileSystem fs;
  fs.addFolderTree("/");
  fs.home = "/gone/bob";
  // The home folder's parent /gone does not exist, so nothing is created and the one message sets
  // terminate.
  const auto outcome = SettleWorkingFolders(fs, dialogs, Caption);
  EXPECT_TRUE(outcome.terminate);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.last().caption, Caption);
  EXPECT_EQ(dialogs.last().text, "User path is not valid!\r\n\r\nProgram terminate!");
  EXPECT_TRUE(fs.created.isEmpty());
}

TEST_F(WorkingFoldersTest, WithoutAUsersRootAKiruFolderInTheHomeFolderIsTheRoot) {
  // A home folder whose parent can't be seen (a bare relative HOME).
  kiru::fakes::FakeFileSystem fs;
  // A relative home with no visible parent: the test expects the fake's current folder to end as
  // bob and the home path to be repeated under bob/KIRU, giving bob/KIRU/bob/Documents/....
  fs.home = "bob";
  fs.folders.insert("bob");
  const auto outcome = SettleWorkingFolders(fs, dialogs, Caption);
  ASSERT_FALSE(outcome.terminate);
  EXPECT_EQ(fs.current, "bob");
  EXPECT_EQ(outcome.folders.userDir, "bob/KIRU/bob/Documents/KIRU/KIRU dEdo Video Converter");
  // The second start finds bob/KIRU and goes on the same way.
  kiru::fakes::FakeDialogs again;
  // A second call with fresh dialogs gives the same folder and shows nothing, so the bob/KIRU root
  // is found rather than reported again.
  EXPECT_EQ(SettleWorkingFolders(fs, again, Caption).folders.userDir, outcome.folders.userDir);
  EXPECT_TRUE(again.calls.empty());
}

TEST_F(WorkingFoldersTest, HomeWithoutANameFallsBackToTheUserNameThenKiruUser) {
  kiru::fakes::FakeFileSystem fs;
  fs.addFolderTree("/");
  // Home "/" has no last name and the user name is empty, so KIRU_USER becomes the name level
  // directly under the root.
  fs.home = "/";
  fs.user = "";
  const auto outcome = SettleWorkingFolders(fs, dialogs, Caption);
  EXPECT_EQ(outcome.folders.userDir, "/KIRU_USER/Documents/KIRU/KIRU dEdo Video Converter");
}

// The same walk on the real file system, with a level that can't be made
// (a file holds its name).
TEST(WorkingFoldersOnDisk, CreatesTheTreeAndReportsALevelThatCantBeMade) {
  QTemporaryDir root;
  const QString users = root.filePath("users");
  const QString kiru = users + "/bob/Documents/KIRU";
  ASSERT_TRUE(QDir().mkpath(users + "/bob"));
  const QByteArray oldHome = qgetenv("HOME");
  // HOME is given a trailing slash, yet the expected paths have no doubled separator.
  qputenv("HOME", QFile::encodeName(users + "/bob/"));

  kiru::platform::LinuxFileSystem fs;
  kiru::fakes::FakeDialogs dialogs;
  auto outcome = SettleWorkingFolders(fs, dialogs, Caption);
  EXPECT_FALSE(outcome.terminate);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(outcome.folders.profileDir, kiru + "/KIRU dEdo Video Converter/profile");
  EXPECT_TRUE(QDir(outcome.folders.profileDir).exists());

  // Both levels are removed and a file is put at the program folder's path, so the second call
  // cannot make it and falls back to kiru, with profile made below that.
  ASSERT_TRUE(QDir(kiru + "/KIRU dEdo Video Converter/profile").removeRecursively());
  ASSERT_TRUE(QDir(kiru + "/KIRU dEdo Video Converter").removeRecursively());
  QFile blocker(kiru + "/KIRU dEdo Video Converter");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  outcome = SettleWorkingFolders(fs, dialogs, Caption);
  qputenv("HOME", oldHome);

  EXPECT_FALSE(outcome.terminate);
  // dialogs carries over from the first call, which showed nothing, so it holds only the one new
  // message.
  EXPECT_EQ(dialogs.texts(), QStringList{"Can't create directory \\PROG-NAME !"});
  EXPECT_EQ(outcome.folders.userDir, kiru);
  EXPECT_EQ(outcome.folders.profileDir, kiru + "/profile");
  EXPECT_TRUE(QDir(kiru + "/profile").exists());
}

// The desktop's own setting, as xdg-user-dirs writes it.
TEST(WorkingFoldersOnDisk, TheDocumentsFolderIsTheOneTheDesktopNames) {
  QTemporaryDir root;
  const QString home = root.filePath("bob");
  ASSERT_TRUE(QDir().mkpath(home + "/.config"));
  QFile dirs(home + "/.config/user-dirs.dirs");
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  // The file sets Documents to $HOME/Dokumente. XDG_CONFIG_HOME is unset, so the file under
  // HOME/.config is the one read; once it is removed, documentsFolder falls back to
  // HOME/Documents.
  dirs.write(
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  dirs.close();
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(home));
  qunsetenv("XDG_CONFIG_HOME");
  kiru::platform::LinuxFileSystem fs;
  const QString documents = fs.documentsFolder();
  QFile::remove(home + "/.config/user-dirs.dirs");
  const QString fallback = fs.documentsFolder();
  qputenv("HOME", oldHome);
  if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
  EXPECT_EQ(documents, home + "/Dokumente");
  EXPECT_EQ(fallback, home + "/Documents");
}

}  // namespace
