// The player closes when the program that started it ends without a word
// (killed, crashed, ended by the desktop), instead of staying on screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/tools/zentrix/tool_process.h"
#include "e2e/tools/zentrix/zentrix_fixture.h"
#include "tools/tool_contract.h"

using namespace kiru::test;

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(PlayerParent, PlayerEndsWithTheProgramThatStartedIt) {
  // The orphaned player is handed to this process, so it can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string clip = fixture("ten-seconds.mp4", {"--duration", "10"});
  const std::string trace = workPath("player.trace");
  StartedChild started = startUnderStandInParent(
      {KIRU_APPDIR "/preview", std::string(kiru::tools::GuardToken), "-ss", "0", "-x", "320", "-y", "240", clip},
      {"KIRU_PREVIEW_TRACE=" + trace});
  StartedProgram& parent = started.parent;
  const pid_t player = started.child;
  ASSERT_GT(player, 0) << parent.received;
  // Playing: its window is up and the first picture drawn.
  bool playing = false;
  for (int i = 0; i < 1500 && !playing; ++i) {
    playing = fileText(trace).find("first") != std::string::npos;
    if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(playing) << "no first picture within 30 s";

  kill(parent.pid, SIGKILL);
  // Its output ends once the player has closed too.
  const ProgramResult after = finishProgram(parent, 60);
  if (after.timedOut) kill(player, SIGKILL);
  EXPECT_FALSE(after.timedOut) << "the player stayed on";
  int status = 0;
  ASSERT_EQ(waitpid(player, &status, 0), player);
  // Closed as by its quit key.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " : "exit code ")
      << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
}
