// Failing runs say what went wrong with a contract word, exit non-zero,
// leave no partial output and never touch what they must not.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "media_check.h"
#include "zentrix_fixture.h"

using namespace kiru::test;
namespace fs = std::filesystem;

namespace {

// The tests treat "global" as the mark of a finished conversion (a successful run prints it), so a
// failed run must not print it; the timeout check comes first so that a hung run is not mistaken
// for a failure.
void expectFailure(const ProgramResult& r, const std::string& word) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(word), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("global"), std::string::npos) << r.output;
}

}  // namespace

TEST(ZentrixFailure, DestinationProblems) {
  const std::string src = fixture("clip.mp4", {"--duration", "3", "--size", "640x480", "--busy"});
  {
    SCOPED_TRACE("missing folder");
    const std::string out = workPath("no/such/folder/out.mp4");
    expectFailure(zentrix(referenceJob(src, out)), "Could not");
  }
  {
    SCOPED_TRACE("the source itself");
    // The job passes -y, so the unchanged size shows the source was neither truncated nor
    // overwritten by its own output.
    const auto before = fs::file_size(src);
    expectFailure(zentrix(referenceJob(src, src)), "Could not");
    EXPECT_EQ(fs::file_size(src), before);
  }
  {
    SCOPED_TRACE("read-only destination");
    // A 1024 KiB read-only tmpfs; mounting usually needs privileges, and when it fails ok() is
    // false and this case is passed over silently.
    ScratchMount ro(1024, true);
    if (ro.ok()) {
      const std::string out = ro.path() + "/out.mp4";
      expectFailure(zentrix(referenceJob(src, out)), "Could not");
      EXPECT_FALSE(fs::exists(out));
    }
  }
  {
    SCOPED_TRACE("full disk");
    // Only 64 KiB of space, which the test expects to fill before the conversion ends, so the run
    // must report "disk is full".
    ScratchMount small(64, false);
    if (small.ok()) {
      const std::string out = small.path() + "/out.mp4";
      const ProgramResult r = zentrix(referenceJob(src, out));
      expectFailure(r, "disk is full");
      // Running out of space must not leave a truncated output behind.
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

TEST(ZentrixFailure, ExistingFilesStayUntouchedWithoutOverwrite) {
  const std::string src = fixture("clip-small.mp4", {"--duration", "1"});
  const std::string shot = workPath("taken.bmp");
  std::ofstream(shot) << "an earlier picture";
  // The command has no -y, so the existing file must make the run fail and keep its content.
  expectFailure(zentrix({"-i", src, "-f", "image2", "-t", "0.0001", "-ss", "0", shot}), "Could not");
  std::ifstream in(shot);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "an earlier picture");
}

TEST(ZentrixFailure, RequestsItCannotFollow) {
  const std::string src = fixture("clip-small.mp4", {"--duration", "1"});
  struct Case {
    std::vector<std::pair<std::string, std::string>> change;
    std::string output, word;
  };
  // An empty change list keeps the reference job as it is, so in the "d.unknownext" case only the
  // output extension is wrong; "-ss 00:00:30" starts past the end of a 1 s source.
  const std::vector<Case> cases = {
      {{{"-vcodec", "nosuchcodec"}}, "a.mp4", "Unknown"},
      {{{"-acodec", "nosuchcodec"}}, "b.mp4", "Unknown"},
      {{{"-acodec", "wmav2"}}, "c.mp4", "Incorrect"},  // MP4 cannot hold WMA
      {{}, "d.unknownext", "Unknown"},
      {{{"-ss", "00:00:30"}}, "e.mp4", "Incorrect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = referenceJob(src, workPath(c.output));
    // Each change replaces the value that follows its option in the reference job.
    for (const auto& [option, value] : c.change) *(std::find(args.begin(), args.end(), option) + 1) = value;
    expectFailure(zentrix(args), c.word);
    EXPECT_FALSE(fs::exists(workPath(c.output)));
  }
}

TEST(ZentrixFailure, TruncatedSourceConvertsWhatIsThere) {
  const std::string cut = workPath("cut.ts");
  fs::copy_file(fixture("whole.ts", {"--duration", "4"}), cut, fs::copy_options::overwrite_existing);
  // Cuts the 4 s stream to half its bytes, so roughly 2 s should remain; the bounds of 0.5 s and
  // 3.5 s leave room for that estimate.
  fs::resize_file(cut, fs::file_size(cut) / 2);
  const std::string out = workPath("from-cut.mp4");
  const ProgramResult r = zentrix(referenceJob(cut, out));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(holdsFailureWord(r.output)) << r.output;
  EXPECT_NE(r.output.find("global"), std::string::npos);
  // mediaInfo gives the duration in milliseconds.
  const double seconds = std::stod(mediaInfo(out, "Video;%Duration%")) / 1000;
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 3.5);

  // Garbage in the middle of a stream: still a result, never a crash.
  const std::string damaged = workPath("damaged.ts");
  fs::copy_file(fixture("whole.ts"), damaged, fs::copy_options::overwrite_existing);
  {
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(fs::file_size(damaged) / 3));
    // Overwrites 20000 bytes from a third of the way in, with the same bytes on every run so the
    // case can be repeated.
    for (int i = 0; i < 20000; ++i) f.put(char(i * 7919 % 251));
  }
  const ProgramResult d = zentrix(referenceJob(damaged, workPath("from-damaged.mp4")));
  EXPECT_EQ(d.exitCode, 0) << d.output;
  EXPECT_FALSE(holdsFailureWord(d.output)) << d.output;
}

TEST(ZentrixFailure, EndedRunLeavesNoPartialOutput) {
  const std::string src =
      fixture("long.avi", {"--duration", "8", "--size", "640x480", "--busy", "--vcodec", "mpeg4", "--acodec", "pcm"});
  const std::string out = workPath("ended.mp4");
  // The run is started in the background, and the loop waits up to 3000 × 20 ms = 60 s for its
  // partial file to appear.
  StartedProgram run = startProgram(zentrixCommand(referenceJob(src, out, "00:00:08")));
  // End the run as soon as it has begun writing.
  for (int i = 0; i < 3000 && !fs::exists(partialOf(out)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The program ends on a signal, and neither the finished output nor the hidden partial file may
  // remain.
  kill(run.pid, SIGTERM);
  const ProgramResult r = finishProgram(run);
  EXPECT_EQ(r.output.find("global"), std::string::npos) << r.output;
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(partialOf(out)));
}
