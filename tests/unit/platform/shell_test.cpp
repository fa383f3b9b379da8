#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "platform/linux_processes.h"
#include "platform/linux_shell.h"

namespace {

using namespace kiru::platform;

// Puts a stand-in xdg-open first on PATH that writes its arguments, one per
// line, to a file and exits with the code it is told.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile opener(bin_.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$KIRU_OPENER_LOG\"\n"
        "exit \"${KIRU_OPENER_EXIT:-0}\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    oldPath_ = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + oldPath_);
    qputenv("KIRU_OPENER_LOG", QFile::encodeName(bin_.filePath("log")));
  }
  void TearDown() override {
    qputenv("PATH", oldPath_);
    qunsetenv("KIRU_OPENER_EXIT");
  }

  // The log is deleted after reading, so each open in a loop is checked on its own; a missing log
  // gives an empty result.
  QByteArray arguments() {
    QFile log(bin_.filePath("log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = log.readAll();
    log.close();
    log.remove();
    return text;
  }

  QTemporaryDir bin_;
  QByteArray oldPath_;
  LinuxProcesses processes_{QString()};
  LinuxShell shell_{processes_};
};

TEST_F(ShellTest, TheTargetIsOneArgumentExactlyAsGiven) {
  const QString targets[] = {
      QStringLiteral("/home/bob/My Videos/a;b $(id) `x` *.avi"),
      QStringLiteral("https://example.org/support?a=1&b=2"),
      QStringLiteral("/home/bob/KIRU"),
  };
  for (const QString& target : targets) {
    EXPECT_TRUE(shell_.open(target));
    EXPECT_EQ(arguments(), target.toUtf8() + "\n");
  }
}

TEST_F(ShellTest, ANameLikeAnOptionIsNotReadAsOne) {
  EXPECT_TRUE(shell_.open(QStringLiteral("-help.chm")));
  // A target starting with '-' gets "./" in front, so the opener cannot take it as an option.
  EXPECT_EQ(arguments(), "./-help.chm\n");
}

TEST_F(ShellTest, TheOpenersFailureIsReported) {
  qputenv("KIRU_OPENER_EXIT", "4");
  EXPECT_FALSE(shell_.open(QStringLiteral("/nowhere/help.chm")));
  // An empty target is reported as a failure too.
  EXPECT_FALSE(shell_.open(QString()));
}

}  // namespace
