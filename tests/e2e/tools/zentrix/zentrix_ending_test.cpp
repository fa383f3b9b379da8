// How a run ends when the world around it does not play along: killed
// outright, orphaned by the program that started it, or writing to a disk so
// slow that finishing the file takes longer than the stall limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <chrono>
#include <filesystem>
#include <thread>

#include "media_check.h"
#include "zentrix_fixture.h"

using namespace kiru::test;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> LongClip = {"--duration", "8",     "--size",   "640x480", "--busy",
                                           "--vcodec",   "mpeg4", "--acodec", "pcm"};

// A fresh folder of its own for each case, so its listing says everything.
std::string freshFolder(const std::string& name) {
  const std::string dir = workPath(name);
  fs::create_directory(dir);
  return dir;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until the run has begun writing its output.
bool writingStarted(const std::string& output) {
  const std::string partial = partialOf(output);
  std::error_code ec;
  for (int i = 0; i < 3000; ++i) {
    if (fs::exists(partial, ec) && fs::file_size(partial, ec) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void expectSuccess(const ProgramResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(holdsFailureWord(r.output)) << r.output;
  EXPECT_NE(r.output.find("global"), std::string::npos) << r.output;
}

}  // namespace

// kill -9 (or the out-of-memory killer) gives the run no chance to clean
// up: what stays is its hidden partial file, never a broken file under the
// real name, so a retry gets the clean name and clears the leftover.
TEST(ZentrixEnding, KilledRunLeavesTheRealNameFree) {
  const std::string src = fixture("long.avi", LongClip);
  const std::string dir = freshFolder("killed");
  const std::string out = dir + "/long.mp4";
  StartedProgram run = startProgram(zentrixCommand(referenceJob(src, out, "00:00:08")));
  ASSERT_TRUE(writingStarted(out));
  kill(run.pid, SIGKILL);
  const ProgramResult killed = finishProgram(run);
  ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{".long.mp4.zentrix-part"});

  const ProgramResult retry = zentrix(referenceJob(src, out, "00:00:02"));
  expectSuccess(retry);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"long.mp4"});
  EXPECT_EQ(mediaInfo(out, "General;%IsStreamable%|%VideoCount%|%AudioCount%"), "Yes|1|1");
  EXPECT_NEAR(std::stod(mediaInfo(out, "Video;%Duration%")) / 1000, 2.0, 0.05);
  EXPECT_EQ(decodePictures(out).size(), 50u);
}

// The main window killed or crashed: the run ends as on SIGTERM and removes
// its partial output instead of converting on as an orphan.
TEST(ZentrixEnding, EndsWithTheProgramThatStartedIt) {
  // The orphaned tool is handed to this process, so it can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string src = fixture("long.avi", LongClip);
  const std::string dir = freshFolder("orphaned");
  const std::string out = dir + "/orphan.mp4";
  StartedChild started = startUnderStandInParent(zentrixCommand(referenceJob(src, out, "00:00:08")));
  StartedProgram& parent = started.parent;
  const pid_t tool = started.child;
  ASSERT_GT(tool, 0) << parent.received;
  ASSERT_TRUE(writingStarted(out));

  kill(parent.pid, SIGKILL);
  // Its output ends once the tool has ended too.
  const ProgramResult output = finishProgram(parent, 120);
  if (output.timedOut) kill(tool, SIGKILL);
  EXPECT_FALSE(output.timedOut) << "the tool went on";
  int status = 0;
  ASSERT_EQ(waitpid(tool, &status, 0), tool);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output.output;
  EXPECT_EQ(output.output.find("global"), std::string::npos) << output.output;
  EXPECT_TRUE(namesIn(dir).empty());
}

// The main window gives its process id; a run whose parent is not that
// program (it ended before the run could ask to end with it, and the run
// was handed to another process) does not start. Given its real parent, it
// converts as ever.
TEST(ZentrixEnding, DoesNotStartWhenItsStarterIsAlreadyGone) {
  const std::string src = fixture("short.avi", {"--duration", "1", "--size", "160x120"});
  const std::string dir = freshFolder("starter");
  struct Case {
    const char* name;
    pid_t starter;
    bool runs;
  };
  for (const Case& c : {Case{"gone", getppid(), false}, Case{"here", getpid(), true}}) {
    SCOPED_TRACE(c.name);
    const std::string out = dir + "/" + c.name + ".mp4";
    StartedProgram run = startProgram(zentrixCommand(referenceJob(src, out, "00:00:01")),
                                      {"KIRU_STARTER_PID=" + std::to_string(c.starter)});
    const ProgramResult r = finishProgram(run, 120);
    if (c.runs) {
      expectSuccess(r);
      EXPECT_TRUE(fs::exists(out));
    } else {
      EXPECT_NE(r.exitCode, 0) << r.output;
      EXPECT_NE(r.output.find("Unable to go on"), std::string::npos) << r.output;
      EXPECT_FALSE(fs::exists(out));
      EXPECT_FALSE(fs::exists(partialOf(out)));
    }
  }
}

// Every write to the output is slow, as on a USB stick: putting the index
// at the front rewrites the whole file for several seconds after the last
// packet was read. That is headway, not a stall.
TEST(ZentrixEnding, SlowDiskIsNotAStall) {
  const std::string src = fixture("busy-12s.mp4", {"--duration", "12", "--size", "640x480", "--busy"});
  const std::string dir = freshFolder("slow");
  const std::string out = dir + "/slow.mp4";
  std::vector<std::string> args = referenceJob(src, out, "00:00:12");
  *(std::find(args.begin(), args.end(), "-b") + 1) = "2500k";
  *(std::find(args.begin(), args.end(), "-s") + 1) = "640*480";
  // About 4 MB at 1 MiB/s: the rewrite alone outlasts this run's stall limit
  // twice, while no single write comes near it.
  const ProgramResult r = runProgram(
      zentrixCommand(args), 300,
      {"LD_PRELOAD=" KIRU_TEST_BIN "/libslow_disk.so", "SLOW_DISK_KIB_PER_S=1024", "ZENTRIX_STALL_SECONDS=2"});
  expectSuccess(r);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"slow.mp4"});
  EXPECT_EQ(mediaInfo(out, "General;%IsStreamable%"), "Yes");
  EXPECT_GT(std::stod(mediaInfo(out, "General;%FileSize%")), 3e6);
  EXPECT_NEAR(std::stod(mediaInfo(out, "Video;%Duration%")) / 1000, 12.0, 0.05);
}
