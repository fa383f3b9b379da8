// Replacing a kept file: whatever step fails, the old file keeps its bytes
// and no new file is left beside it; on a real file system filled to the
// last byte as well.
#include "platform/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

namespace {

using namespace kiru::platform;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every name in the folder, hidden ones too.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The system's calls, but the chosen one fails with the chosen error; a
// write may first take part of the bytes, as on a disk that fills up.
enum class Step { Create, Write, ShortWrite, Sync, Close, Rename };
struct FailingCalls : ReplaceCalls {
  Step failing;
  int error;
  FailingCalls(Step step, int err) : failing(step), error(err) {}
  int fail() {
    errno = error;
    return -1;
  }
  int create(const char* path, mode_t mode) override {
    return failing == Step::Create ? fail() : ReplaceCalls::create(path, mode);
  }
  ssize_t write(int fd, const char* data, size_t size) override {
    if (failing == Step::Write) return fail();
    if (failing == Step::ShortWrite) {
      if (wrote) return fail();
      wrote = true;
      return ReplaceCalls::write(fd, data, size / 2);
    }
    return ReplaceCalls::write(fd, data, size);
  }
  int sync(int fd) override { return failing == Step::Sync ? fail() : ReplaceCalls::sync(fd); }
  int close(int fd) override {
    const int closed = ReplaceCalls::close(fd);
    return failing == Step::Close ? fail() : closed;
  }
  int rename(const char* from, const char* to) override {
    return failing == Step::Rename ? fail() : ReplaceCalls::rename(from, to);
  }
  bool wrote = false;
};

struct FailureCase {
  const char* name;
  Step step;
  int error;
  const char* reason;
};

class ReplaceStepFails : public testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceStepFails, TheOldFileStaysAndTheReasonIsGiven) {
  const FailureCase& c = GetParam();
  QTemporaryDir dir;
  const QString kept = dir.filePath("joblist.json");
  const QByteArray old(5000, 'o');
  Put(kept, old);
  ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
  FailingCalls calls(c.step, c.error);
  const std::optional<QString> problem = ReplaceFileContent(kept, QByteArray(9000, 'n'), calls);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, QString::fromLatin1(c.reason));
  EXPECT_EQ(Bytes(kept), old);
  EXPECT_EQ(Names(dir.path()), QStringList{"joblist.json"});  // nothing half-written beside it
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A file that was not there before is still not there.
  const QString fresh = dir.filePath("destination.ini");
  FailingCalls again(c.step, c.error);
  EXPECT_TRUE(ReplaceFileContent(fresh, "C:\\KIRU\r\n", again));
  EXPECT_FALSE(QFile::exists(fresh));
  EXPECT_EQ(Names(dir.path()), QStringList{"joblist.json"});
}

INSTANTIATE_TEST_SUITE_P(EachStep, ReplaceStepFails,
                         testing::Values(FailureCase{"CreateOnAFullFolder", Step::Create, ENOSPC, "the disk is full"},
                                         FailureCase{"WriteOnAFullDisk", Step::Write, ENOSPC, "the disk is full"},
                                         FailureCase{"WriteCutShort", Step::ShortWrite, EDQUOT, "the disk is full"},
                                         FailureCase{"Sync", Step::Sync, EIO, "input/output error"},
                                         FailureCase{"CloseOnANetworkDisk", Step::Close, ENOSPC, "the disk is full"},
                                         FailureCase{"Rename", Step::Rename, EACCES, "permission denied"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(ReplaceFileContent, ReplacesWholeKeepingModeAndLinks) {
  QTemporaryDir dir;
  const QString kept = dir.filePath("settings.ini");
  Put(kept, QByteArray(3000, 'o'));
  ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
  ASSERT_TRUE(QFile::link(kept, dir.filePath("link.ini")));
  EXPECT_EQ(ReplaceFileContent(dir.filePath("link.ini"), "[Add]\r\n"), std::nullopt);
  EXPECT_EQ(Bytes(kept), "[Add]\r\n");  // shorter content, written over the link's target
  EXPECT_TRUE(QFileInfo(dir.filePath("link.ini")).isSymLink());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ReplaceFileContent(dir.filePath("new.ini"), ""), std::nullopt);
  EXPECT_EQ(Bytes(dir.filePath("new.ini")), "");
  EXPECT_EQ(Names(dir.path()), QStringList({"link.ini", "new.ini", "settings.ini"}));
  EXPECT_EQ(ReplaceFileContent(dir.path(), "x"), QStringLiteral("is a directory"));
}

// A real tmpfs filled to its last byte, mounted in a mount namespace of this
// process alone so that nothing outside sees it or outlives the test.
class FullDisk : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    scratch_ = new QTemporaryDir;
    mounted_ = ::mount("kiru-full", QFile::encodeName(scratch_->path()).constData(), "tmpfs", 0, "size=256k") == 0;
  }
  static void TearDownTestSuite() {
    if (mounted_) ::umount2(QFile::encodeName(scratch_->path()).constData(), MNT_DETACH);
    delete scratch_;
  }
  void SetUp() override {
    if (!mounted_) GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root or user namespaces)";
  }
  static QString Path(const QString& name) { return scratch_->filePath(name); }
  // Fills the disk with one file until the system refuses a byte more.
  static void Fill() {
    const int fd = ::open(QFile::encodeName(Path("filler")).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(4096, 'f');
    for (qsizetype size = chunk.size();;) {
      const ssize_t n = ::write(fd, chunk.constData(), size_t(size));
      if (n > 0) continue;
      if (size == 1) break;
      size = 1;  // the last bytes one at a time
    }
    ::close(fd);
    struct statvfs room {};
    ASSERT_EQ(::statvfs(QFile::encodeName(scratch_->path()).constData(), &room), 0);
    ASSERT_EQ(room.f_bavail, 0u);
  }
  // Gives back the filler's last `bytes`.
  static void Free(off_t bytes) {
    const QByteArray filler = QFile::encodeName(Path("filler"));
    struct stat st {};
    ASSERT_EQ(::stat(filler.constData(), &st), 0);
    ASSERT_EQ(::truncate(filler.constData(), st.st_size - bytes), 0);
  }
  static inline QTemporaryDir* scratch_ = nullptr;
  static inline bool mounted_ = false;
};

TEST_F(FullDisk, TheKeptFilesStayByteForByte) {
  const QByteArray list = "{\"closedNormally\": true, \"rows\": [" + QByteArray(6000, ' ') + "]}";
  const QByteArray history = "/home/bob/KIRU\r\n/media/bob/player\r\n";
  Put(Path("joblist.json"), list);
  Put(Path("destination.ini"), history);
  Fill();

  // Not one byte free; then one page, less than the new list.
  for (const off_t freed : {off_t(0), off_t(4096)}) {
    SCOPED_TRACE(freed);
    Free(freed);
    EXPECT_EQ(ReplaceFileContent(Path("joblist.json"), list + QByteArray(8000, ' ')),
              QStringLiteral("the disk is full"));
    EXPECT_EQ(ReplaceFileContent(Path("destination.ini"), history + QByteArray(5000, 'd')),
              QStringLiteral("the disk is full"));
    EXPECT_EQ(Bytes(Path("joblist.json")), list);
    EXPECT_EQ(Bytes(Path("destination.ini")), history);
    EXPECT_EQ(Names(scratch_->path()), QStringList({"destination.ini", "filler", "joblist.json"}));
  }

  // Room again: the next save goes through.
  ASSERT_EQ(::unlink(QFile::encodeName(Path("filler")).constData()), 0);
  const QByteArray longer = list + QByteArray(8000, ' ');
  EXPECT_EQ(ReplaceFileContent(Path("joblist.json"), longer), std::nullopt);
  EXPECT_EQ(Bytes(Path("joblist.json")), longer);
}

}  // namespace
