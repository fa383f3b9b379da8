/*
 * Exercises ReadPipeText, which takes whatever a pipe holds without waiting and decodes it as
 * UTF-8 up to a zero byte. Also exercises CreateToolChannels, which makes the probe and convert
 * pipes and the launch records that wire the tools' standard streams to them. The fixture opens
 * one real pipe through LinuxProcesses; put writes into it and read drains it. The last test runs
 * a shell command with the convert record, so both of its streams land in the convert pipe.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <QTemporaryDir>

#include "app/process_helpers.h"
#include "app/tool_channels.h"
#include "platform/linux_processes.h"

namespace {

using kiru::ReadPipeText;
using namespace kiru::platform;

class ReadPipeTextTest : public ::testing::Test {
 protected:
  void put(const QByteArray& bytes) {
    ASSERT_EQ(::write(pipe.writeEnd, bytes.constData(), bytes.size()), bytes.size());
  }
  QString read() { return ReadPipeText(processes, pipe.readEnd); }

  LinuxProcesses processes{QString()};
  // Declared after processes so the pipe is made by an already constructed LinuxProcesses, since
  // members are initialised in declaration order.
  PipeEnds pipe = processes.createPipe();
};

TEST_F(ReadPipeTextTest, NothingWaitingGivesEmptyTextAtOnce) {
  // The write end stays open, so a blocking read would never return.
  EXPECT_EQ(read(), QString());
  EXPECT_EQ(read(), QString());
}

TEST_F(ReadPipeTextTest, EverythingWaitingComesBackInOrder) {
  // Each size is written whole and read back in one call; the second read checks that nothing was
  // left behind.
  for (int size : {100, 3048, 3049, 5000, 200000}) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes += char('a' + i % 26);
    put(bytes);
    EXPECT_EQ(read(), QString::fromLatin1(bytes)) << size;
    EXPECT_EQ(read(), QString()) << size;
  }
}

TEST_F(ReadPipeTextTest, TextIsUtf8WithReplacementsAndEndsAtAZeroByte) {
  put("frame=  12 Größe\n");
  EXPECT_EQ(read(), QStringLiteral("frame=  12 Größe\n"));
  put("bad \xff\xfe byte");
  EXPECT_EQ(read(), QStringLiteral("bad \uFFFD\uFFFD byte"));
  put(QByteArray("before\0after", 12));
  EXPECT_EQ(read(), QStringLiteral("before"));
  // What followed the zero byte is not left behind for the next read.
  EXPECT_EQ(read(), QString());
}

TEST(ToolChannels, RecordsRouteAToolsOutputIntoItsPipe) {
  LinuxProcesses processes{QString()};
  const kiru::ToolChannels c = kiru::CreateToolChannels(processes);
  const int ends[] = {c.ProbeOutputPipe.readEnd, c.ProbeOutputPipe.writeEnd,  c.ProbeInputPipe.readEnd,
                      c.ProbeInputPipe.writeEnd, c.ConvertOutputPipe.readEnd, c.ConvertOutputPipe.writeEnd};
  for (int i = 0; i < 6; ++i) {
    // Descriptors 0 to 2 are the standard streams, so every created end must be 3 or higher and
    // differ from each earlier end.
    EXPECT_GE(ends[i], 3);
    for (int j = 0; j < i; ++j) EXPECT_NE(ends[i], ends[j]);
  }
  EXPECT_EQ(c.ProbeLaunch.standardInput, c.ProbeInputPipe.readEnd);
  EXPECT_EQ(c.ProbeLaunch.standardOutput, c.ProbeOutputPipe.writeEnd);
  EXPECT_EQ(c.ProbeLaunch.standardError, c.ProbeOutputPipe.writeEnd);
  EXPECT_EQ(c.ConvertLaunch.standardInput, NoDescriptor);
  EXPECT_EQ(c.ConvertLaunch.standardOutput, c.ConvertOutputPipe.writeEnd);
  EXPECT_EQ(c.ConvertLaunch.standardError, c.ConvertOutputPipe.writeEnd);
  for (const LaunchRecord& r : {c.PlayerLaunch, c.SnapshotLaunch}) {
    EXPECT_EQ(r.standardInput, NoDescriptor);
    EXPECT_EQ(r.standardOutput, NoDescriptor);
    EXPECT_EQ(r.standardError, NoDescriptor);
  }

  // A run's output and errors both arrive; the pipe is reused by the next run.
  for (int run = 0; run < 2; ++run) {
    // Run twice with the same record: the convert pipe is drained after each run and then carries
    // the next one. The %1 keeps the two runs' output distinct.
    const ProcessId pid =
        processes.start(QStringLiteral("sh -c \"echo out%1; echo err%1 >&2\"").arg(run), c.ConvertLaunch);
    ASSERT_NE(pid, 0);
    ASSERT_EQ(processes.wait(pid, 30000), WaitResult::Exited);
    EXPECT_EQ(ReadPipeText(processes, c.ConvertOutputPipe.readEnd), QStringLiteral("out%1\nerr%1\n").arg(run));
  }
  EXPECT_EQ(ReadPipeText(processes, c.ProbeOutputPipe.readEnd), QString());
}

}  // namespace
