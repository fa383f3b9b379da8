// The program as `cmake --install` lays it out: one folder that holds the
// executable, its tools and data (the program finds them beside its real
// executable), a launcher in bin/, the desktop entry, icons and metainfo, and
// nothing outside the prefix.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "e2e/tools/zentrix/zentrix_fixture.h"
#include "tools/tool_contract.h"

namespace {

using kiru::test::runProgram;

const QString AppId = QStringLiteral(KIRU_APP_ID);

// A program of the system by its name; scripts/setup installs the ones used here.
std::string Tool(const char* name) {
  const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
  EXPECT_FALSE(path.isEmpty()) << name << " is missing: scripts/setup installs it";
  return path.isEmpty() ? std::string(name) : path.toStdString();
}
const QString Program = QStringLiteral(KIRU_PROGRAM_DIR);

class InstallTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new QTemporaryDir;
    const auto r =
        runProgram({KIRU_CMAKE, "--install", KIRU_BUILD_DIR, "--prefix", prefix_->path().toStdString()}, 300);
    installed_ = r.exitCode == 0;
    installLog_ = r.output;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }

  static QString at(const QString& relative) { return prefix_->filePath(relative); }

  static inline QTemporaryDir* prefix_ = nullptr;
  static inline bool installed_ = false;
  static inline std::string installLog_;
};

TEST_F(InstallTree, HoldsEveryFileTheProgramNeeds) {
  const QStringList executables = {Program + "/KIRU dEdo Video Converter", Program + "/zentrix", Program + "/preview"};
  for (const QString& file : executables) {
    const QFileInfo info(at(file));
    EXPECT_TRUE(info.isFile() && info.isExecutable()) << file.toStdString();
  }
  const QStringList files = {Program + "/libzentrix_engine.so",
                             Program + "/Config/config.ini",
                             Program + "/skin/start-e.bmp",
                             Program + "/skin/start-a.bmp",
                             Program + "/help/index.html",
                             Program + "/help/main-window.png",
                             "share/applications/" + AppId + ".desktop",
                             "share/metainfo/" + AppId + ".metainfo.xml",
                             "share/icons/hicolor/scalable/apps/" + AppId + ".svg",
                             "share/doc/" KIRU_PACKAGE_NAME "/copyright"};
  for (const QString& file : files) EXPECT_TRUE(QFileInfo(at(file)).isFile()) << file.toStdString();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString icon = QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + AppId + ".png";
    EXPECT_TRUE(QFileInfo(at(icon)).isFile()) << icon.toStdString();
  }
}

// The menu entry runs the launcher, which must lead to the real executable
// so that the program's folder is where its tools are.
TEST_F(InstallTree, LauncherLeadsToTheProgramInItsFolder) {
  const QFileInfo launcher(at("bin/" KIRU_PACKAGE_NAME));
  ASSERT_TRUE(launcher.isSymLink());
  const std::filesystem::path target = std::filesystem::read_symlink(launcher.filePath().toStdString());
  EXPECT_TRUE(target.is_relative()) << target << ": an absolute link into the install folder breaks once packaged";
  EXPECT_EQ(launcher.canonicalFilePath(), QFileInfo(at(Program + "/KIRU dEdo Video Converter")).canonicalFilePath());
}

TEST_F(InstallTree, WritesNothingOutsideThePrefix) {
  QFile manifest(QStringLiteral(KIRU_BUILD_DIR "/install_manifest.txt"));
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(manifest.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& path : lines) EXPECT_TRUE(path.startsWith(prefix_->path() + u'/')) << path.toStdString();
}

TEST_F(InstallTree, DesktopEntryAndMetainfoValidate) {
  const auto desktop =
      runProgram({Tool("desktop-file-validate"), at("share/applications/" + AppId + ".desktop").toStdString()});
  EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "") << "warnings count as faults";
  // "Open with": the desktop offers the program for the kinds it reads and
  // hands it the files.
  QFile entry(at("share/applications/" + AppId + ".desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=" KIRU_PACKAGE_NAME " %F\n"))) << text.toStdString();
  for (const char* type : {"video/x-msvideo;", "video/mp4;", "video/x-ms-wmv;", "audio/mpeg;"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(type))) << type;
  const auto metainfo = runProgram({Tool("appstreamcli"), "validate", "--no-net", "--pedantic",
                                    at("share/metainfo/" + AppId + ".metainfo.xml").toStdString()});
  EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
}

// The package says what it may be shipped under, in Debian's and AppStream's words.
TEST_F(InstallTree, CopyrightAndMetainfoNameTheGpl) {
  QFile copyright(at("share/doc/" KIRU_PACKAGE_NAME "/copyright"));
  ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(copyright.readAll());
  EXPECT_TRUE(text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  EXPECT_TRUE(text.contains("\nFiles: *\nCopyright: 2026 KIRU\nLicense: GPL-3+\n")) << text.toStdString();
  QFile metainfo(at("share/metainfo/" + AppId + ".metainfo.xml"));
  ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
  EXPECT_TRUE(metainfo.readAll().contains("<project_license>GPL-3.0-or-later</project_license>"));
}

// The installed encoder loads its engine from its own folder, not the build tree.
TEST_F(InstallTree, InstalledEncoderProbesAndConverts) {
  const std::string tool = at(Program + "/zentrix").toStdString();
  const std::string source = kiru::test::fixture("install_clip.mp4", {"--duration", "2"});
  const std::string output = prefix_->filePath("out.mp4").toStdString();
  std::vector<std::string> job = {tool, std::string(kiru::tools::GuardToken)};
  for (std::string& word : kiru::test::referenceJob(source, output, "00:00:02")) job.push_back(std::move(word));
  const auto converted = runProgram(job);
  EXPECT_EQ(converted.exitCode, 0) << converted.output;
  EXPECT_NE(converted.output.find("global"), std::string::npos) << converted.output;
  EXPECT_GT(QFileInfo(QString::fromStdString(output)).size(), 1000);
}

}  // namespace
