// The fake process service is what widget tests script tools with; its
// timing rules must hold or those tests prove nothing.
#include "fakes/fake_processes.h"

#include <gtest/gtest.h>

#include "app/process_helpers.h"

namespace {

using namespace kiru::platform;
using kiru::fakes::FakeProcesses;

// The script's chunks come out one per ReadPipeText call, and the tool counts as running until its
// last chunk is read; with no exit code in the script, it ends with 0.
TEST(FakeProcesses, AScriptedToolWritesOneChunkPerTickAndEnds) {
  FakeProcesses fake;
  const PipeEnds pipe = fake.createPipe();
  fake.script({"zentrix", {"frame=1 time=00:00:01\n", "frame=2 time=00:00:02\n", "global\n"}});
  LaunchRecord launch;
  launch.standardOutput = pipe.writeEnd;
  const ProcessId pid = fake.start("zentrix kdv -i a.avi", launch);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(fake.starts.at(0).commandLine, "zentrix kdv -i a.avi");
  EXPECT_TRUE(fake.isRunning(pid));
  EXPECT_EQ(kiru::ReadPipeText(fake, pipe.readEnd), "frame=1 time=00:00:01\n");
  EXPECT_EQ(kiru::ReadPipeText(fake, pipe.readEnd), "frame=2 time=00:00:02\n");
  EXPECT_TRUE(fake.isRunning(pid));
  EXPECT_EQ(kiru::ReadPipeText(fake, pipe.readEnd), "global\n");
  EXPECT_FALSE(fake.isRunning(pid));
  EXPECT_EQ(fake.exitCode(pid), 0);
}

// The third script field is the exit code. Once wait reports Exited, every chunk is already in the
// pipe, and one read returns them joined.
TEST(FakeProcesses, WaitingForAToolDeliversAllItsOutput) {
  FakeProcesses fake;
  const PipeEnds pipe = fake.createPipe();
  fake.script({"zentrix", {"Duration: 00:00:05\n", "Resolution: 320*240\n"}, 1});
  LaunchRecord launch;
  launch.standardOutput = pipe.writeEnd;
  const ProcessId pid = fake.start("zentrix kdv probe", launch);
  EXPECT_EQ(fake.wait(pid, 1000), WaitResult::Exited);
  EXPECT_EQ(fake.exitCode(pid), 1);
  EXPECT_EQ(kiru::ReadPipeText(fake, pipe.readEnd), "Duration: 00:00:05\nResolution: 320*240\n");
}

// With the fourth field false, both tools keep running until ended. endStarted matches names
// regardless of case, ends only the matching tool, gives false when none is running, and logs
// every name it was asked to end in killedNames.
TEST(FakeProcesses, EndStartedEndsMatchingStartsOnly) {
  FakeProcesses fake;
  fake.script({"preview", {}, 0, false});
  fake.script({"zentrix", {}, 0, false});
  const ProcessId player = fake.start("preview kdv a.avi", LaunchRecord{});
  const ProcessId encoder = fake.start("zentrix kdv -i a.avi", LaunchRecord{});
  EXPECT_TRUE(fake.isRunning(player));
  EXPECT_TRUE(fake.endStarted("PREVIEW"));
  EXPECT_FALSE(fake.isRunning(player));
  EXPECT_TRUE(fake.isRunning(encoder));
  EXPECT_FALSE(fake.endStarted("preview"));
  EXPECT_EQ(fake.killedNames, QStringList({"PREVIEW", "preview"}));
}

}  // namespace
