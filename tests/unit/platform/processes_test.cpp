#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "platform/linux_processes.h"

namespace {

using namespace kiru::platform;

const QString ChildReport = QStringLiteral(KIRU_TEST_BIN "/kiru_child_report");

// True once the process is gone from the system table: a zombie stays in
// /proc until its parent reaps it.
bool goneAndReaped(ProcessId pid) { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

void writeScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body + "\n");
  f.close();
  ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

class ProcessesTest : public ::testing::Test {
 protected:
  // Runs a command with its output into a pipe and gives back what it wrote.
  QByteArray runAndRead(LinuxProcesses& processes, const QString& commandLine) {
    const PipeEnds out = processes.createPipe();
    LaunchRecord launch;
    launch.standardOutput = out.writeEnd;
    launch.standardError = out.writeEnd;
    const ProcessId pid = processes.start(commandLine, launch);
    EXPECT_NE(pid, 0) << commandLine.toStdString();
    if (pid == 0) return {};
    EXPECT_EQ(processes.wait(pid, 30000), WaitResult::Exited);
    return processes.readWaiting(out.readEnd);
  }

  QTemporaryDir appDir;
};

TEST_F(ProcessesTest, ArgumentsReachTheProgramUnchangedAndNothingElseIsInherited) {
  LinuxProcesses processes(appDir.path());
  // A descriptor of ours that is not close-on-exec must still stay ours.
  const int stray = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 3);
  const QByteArray output =
      runAndRead(processes, QStringLiteral("\"%1\" kdv \"My Clip; $(rm -rf ~).avi\" `id` *.avi \"\" "
                                           "a\\\"b \"C:\\dir\\\\\"")
                                .arg(ChildReport));
  ::close(stray);
  EXPECT_EQ(output, QByteArray("arg:kdv\n"
                               "arg:My Clip; $(rm -rf ~).avi\n"
                               "arg:`id`\n"
                               "arg:*.avi\n"
                               "arg:\n"
                               "arg:a\"b\n"
                               "arg:C:\\dir\\\n"
                               "fd:0\nfd:1\nfd:2\n"
                               "stdin:0\n"));
}

TEST_F(ProcessesTest, ExitCodeAndNoZombieAfterWaiting) {
  LinuxProcesses processes(appDir.path());
  const ProcessId pid = processes.start(ChildReport, LaunchRecord{});
  ASSERT_NE(pid, 0);
  EXPECT_EQ(processes.wait(pid, 30000), WaitResult::Exited);
  EXPECT_EQ(processes.exitCode(pid), 3);
  EXPECT_FALSE(processes.isRunning(pid));
  EXPECT_TRUE(goneAndReaped(pid));
}

TEST_F(ProcessesTest, BareNameIsLookedUpInAppDirFirstThenInPath) {
  QTemporaryDir pathDir;
  // Each says who started it, as our tools learn it.
  writeScript(appDir.filePath("kiru-which"), "echo appdir ${KIRU_STARTER_PID:-none}");
  writeScript(pathDir.filePath("kiru-which"), "echo path ${KIRU_STARTER_PID:-none}");
  writeScript(pathDir.filePath("kiru-path-only"), "echo path only ${KIRU_STARTER_PID:-none}");
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(pathDir.path()) + ":" + oldPath);
  // A value this process may have been given itself names nobody's starter.
  qputenv("KIRU_STARTER_PID", "999999");
  LinuxProcesses processes(appDir.path());
  // A program beside ours gets our process id; one from PATH gets nothing.
  EXPECT_EQ(runAndRead(processes, "kiru-which"), "appdir " + QByteArray::number(getpid()) + "\n");
  EXPECT_EQ(runAndRead(processes, "kiru-path-only"), "path only none\n");
  qunsetenv("KIRU_STARTER_PID");
  EXPECT_EQ(processes.start("kiru-no-such-program", LaunchRecord{}), 0);
  // A name holding a slash is taken as it is, not looked up.
  EXPECT_EQ(processes.start("./kiru-which", LaunchRecord{}), 0);
  qputenv("PATH", oldPath);
}

TEST_F(ProcessesTest, WaitTimesOutAndKillEndsAndReaps) {
  LinuxProcesses processes(appDir.path());
  const ProcessId pid = processes.start("sleep 60", LaunchRecord{});
  ASSERT_NE(pid, 0);
  EXPECT_EQ(processes.wait(pid, 50), WaitResult::TimedOut);
  EXPECT_TRUE(processes.isRunning(pid));
  EXPECT_TRUE(processes.kill(pid));
  EXPECT_FALSE(processes.isRunning(pid));
  EXPECT_EQ(processes.exitCode(pid), 128 + SIGKILL);
  EXPECT_TRUE(goneAndReaped(pid));
}

// A copy of the test child in `folder` under `name`, started with `mode`;
// returns once its signal handling is in place (0, with a failure, when it
// never says so within 30 s).
ProcessId startChildCopy(LinuxProcesses& processes, const QString& folder, const QString& name, const QString& mode) {
  const QString copy = QDir(folder).filePath(name);
  if (!QFile::exists(copy)) {
    EXPECT_TRUE(QFile::copy(QStringLiteral(KIRU_TEST_BIN "/kiru_ending_child"), copy));
    EXPECT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
  }
  const PipeEnds out = processes.createPipe();
  LaunchRecord launch;
  launch.standardOutput = out.writeEnd;
  const ProcessId pid = processes.start(QStringLiteral("\"%1\" %2").arg(copy, mode), launch);
  EXPECT_NE(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pid && processes.isRunning(pid) && processes.bytesWaiting(out.readEnd) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << qPrintable(name) << " " << qPrintable(mode) << " was not ready within 30 s";
      processes.kill(pid);
      return 0;
    }
    pollfd p{out.readEnd, POLLIN, 0};
    ::poll(&p, 1, 1000);
  }
  return pid;
}

TEST_F(ProcessesTest, EndStartedEndsOnlyItsOwnRunsOfThatProgramWithoutRegardToCase) {
  const QString name = QStringLiteral("kiru-tool-%1").arg(::getpid());
  // A grace period far beyond any delay a loaded machine makes before a
  // child's handler runs: the tools that end on SIGTERM are not killed, and
  // endStarted returns as soon as they are gone.
  LinuxProcesses processes(appDir.path(), 60000);
  const ProcessId plain = startChildCopy(processes, appDir.path(), name, "wait");
  const ProcessId tidy = startChildCopy(processes, appDir.path(), name, "tidy");
  const ProcessId otherProgram = startChildCopy(processes, appDir.path(), name + "-other", "wait");
  // The same program run by someone else (a shell, another copy of the
  // window) is not ours to end.
  LinuxProcesses someoneElse(appDir.path());
  const ProcessId stranger = startChildCopy(someoneElse, appDir.path(), name, "wait");
  ASSERT_TRUE(plain && tidy && otherProgram && stranger);

  EXPECT_TRUE(processes.endStarted(name.toUpper()));
  // SIGTERM first, so a tool that cleans up does.
  EXPECT_EQ(processes.exitCode(plain), 128 + SIGTERM);
  EXPECT_EQ(processes.exitCode(tidy), 3);
  for (ProcessId pid : {plain, tidy}) EXPECT_TRUE(goneAndReaped(pid));
  EXPECT_TRUE(someoneElse.isRunning(stranger));
  EXPECT_TRUE(processes.isRunning(otherProgram));
  EXPECT_FALSE(processes.endStarted(name));
  EXPECT_TRUE(processes.kill(otherProgram));
  EXPECT_TRUE(someoneElse.kill(stranger));

  // SIGKILL, after the grace period, for one that won't.
  LinuxProcesses hasty(appDir.path());
  const ProcessId stubborn = startChildCopy(hasty, appDir.path(), name, "stubborn");
  ASSERT_TRUE(stubborn);
  EXPECT_TRUE(hasty.endStarted(name));
  EXPECT_EQ(hasty.exitCode(stubborn), 128 + SIGKILL);
  EXPECT_TRUE(goneAndReaped(stubborn));
}

TEST_F(ProcessesTest, FinishedChildIsReapedWithoutBeingAsked) {
  LinuxProcesses processes(appDir.path());
  const ProcessId pid = processes.start("true", LaunchRecord{});
  ASSERT_NE(pid, 0);
  // The next start reaps what has ended; nobody waits for pid itself.
  for (int i = 0; i < 200 && QFile::exists(QStringLiteral("/proc/%1").arg(pid)); ++i) {
    const ProcessId other = processes.start("true", LaunchRecord{});
    processes.wait(other, 30000);
    ::usleep(10000);
  }
  EXPECT_TRUE(goneAndReaped(pid));
}

TEST_F(ProcessesTest, WithAnEventLoopAnEndedChildIsReapedAtOnce) {
  int argc = 1;
  char name[] = "processes_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  LinuxProcesses processes(appDir.path());
  const ProcessId pid = processes.start("true", LaunchRecord{});
  ASSERT_NE(pid, 0);
  for (int i = 0; i < 3000 && !goneAndReaped(pid); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ::usleep(1000);
  }
  EXPECT_TRUE(goneAndReaped(pid));
}

TEST_F(ProcessesTest, PipesAreKeptAndReadWithoutBlocking) {
  LinuxProcesses processes(appDir.path());
  const PipeEnds pipe = processes.createPipe();
  ASSERT_GE(pipe.readEnd, 3);
  ASSERT_GE(pipe.writeEnd, 3);
  EXPECT_EQ(processes.bytesWaiting(pipe.readEnd), 0);
  EXPECT_TRUE(processes.readWaiting(pipe.readEnd).isEmpty());
  ASSERT_EQ(::write(pipe.writeEnd, "hello", 5), 5);
  EXPECT_EQ(processes.bytesWaiting(pipe.readEnd), 5);
  EXPECT_EQ(processes.readWaiting(pipe.readEnd), "hello");
  EXPECT_EQ(::fcntl(pipe.readEnd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(::fcntl(pipe.writeEnd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

}  // namespace
