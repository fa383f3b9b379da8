#include "jobs/probe_run.h"

#include <gtest/gtest.h>

#include "fakes/fake_processes.h"
#include "platform/linux_processes.h"

using kiru::fakes::FakeProcesses;
using kiru::jobs::RunProbe;
using namespace std::chrono_literals;

namespace {

struct ProbeRunTest : ::testing::Test {
  FakeProcesses processes;
  kiru::platform::PipeEnds pipe = processes.createPipe();
  kiru::platform::LaunchRecord launch{kiru::platform::NoDescriptor, pipe.writeEnd, pipe.writeEnd};
};

TEST_F(ProbeRunTest, GathersEveryChunkAsUtf8) {
  processes.write(pipe.writeEnd, "left over by an earlier run\n");
  // "é" split between two chunks still reads as one character.
  processes.script({"zentrix", {"Input caf\xC3", "\xA9\nDuration: 00:00:08.00\n", QByteArray("tail\0hidden", 11)}, 0});
  const auto run = RunProbe(processes, "zentrix kdv -y -i \"/m/a.mp4\"", launch, pipe.readEnd);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.text, QString::fromUtf8("Input café\nDuration: 00:00:08.00\ntail"));
  ASSERT_EQ(processes.starts.size(), 1u);
  EXPECT_EQ(processes.starts[0].launch.standardOutput, pipe.writeEnd);
}

TEST_F(ProbeRunTest, ToolThatCannotStart) {
  FakeProcesses::Script s;
  s.match = "zentrix";
  s.fails = true;
  processes.script(s);
  const auto run = RunProbe(processes, "zentrix kdv", launch, pipe.readEnd);
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(run.text.isEmpty());
}

TEST_F(ProbeRunTest, HangingToolIsEndedByItsId) {
  FakeProcesses::Script s;
  s.match = "zentrix";
  s.chunks = {"Duration: 00:00:08.00\n"};
  s.endsAfterOutput = false;
  processes.script(s);
  const auto run = RunProbe(processes, "zentrix kdv", launch, pipe.readEnd, 50ms);
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.text, "Duration: 00:00:08.00\n");
  ASSERT_EQ(processes.killedPids.size(), 1u);
  EXPECT_EQ(processes.killedPids[0], processes.starts[0].pid);
  EXPECT_TRUE(processes.killedNames.isEmpty());
}

TEST_F(ProbeRunTest, ToolThatKeepsReportingIsNotEnded) {
  // A real tool that reports every 50 ms for three seconds, longer than the
  // silence it is allowed.
  kiru::platform::LinuxProcesses real(QString{});
  const kiru::platform::PipeEnds out = real.createPipe();
  const kiru::platform::LaunchRecord toPipe{kiru::platform::NoDescriptor, out.writeEnd, out.writeEnd};
  const auto run = RunProbe(real, "sh -c \"for i in $(seq 60); do echo Measuring; sleep 0.05; done; echo done\"",
                            toPipe, out.readEnd, 2000ms);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.text.count("Measuring"), 60);
  EXPECT_TRUE(run.text.endsWith("done\n"));
}

TEST_F(ProbeRunTest, SilentToolIsEndedAfterTheLimit) {
  kiru::platform::LinuxProcesses real(QString{});
  const kiru::platform::PipeEnds out = real.createPipe();
  const kiru::platform::LaunchRecord toPipe{kiru::platform::NoDescriptor, out.writeEnd, out.writeEnd};
  const auto run = RunProbe(real, "sh -c \"echo started; exec sleep 30\"", toPipe, out.readEnd, 200ms);
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.text, "started\n");
}

}  // namespace
