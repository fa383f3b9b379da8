// The probe run: duration and display size as the main window reads them,
// the scratch file, and the rejection of everything that is not media.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>

#include "media/shared_media.h"
#include "zentrix_fixture.h"

using namespace kiru::test;
namespace fs = std::filesystem;

namespace {

ProgramResult probe(const std::string& source, const std::string& scratch) {
  fs::remove(scratch);
  return zentrix({"-y", "-i", source, "-t", "0.001", scratch});
}

// What the main window takes: 8 characters after "Duration: ", and the
// width and height at fixed places after "Resolution:".
std::string durationOf(const std::string& out) {
  const auto p = out.find("Duration: ");
  return p == std::string::npos ? "" : out.substr(p + 10, 11);
}
std::string resolutionOf(const std::string& out) {
  const auto p = out.find("Resolution:");
  return p == std::string::npos ? "" : out.substr(p + 11, 10);
}

}  // namespace

TEST(ZentrixProbe, DurationAndDisplaySize) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string duration, resolution;
  };
  const std::vector<Case> cases = {
      {"plain.mp4", {}, "00:00:02.00", "  320x 240"},
      {"short.mov", {"--duration", "1.6", "--vcodec", "mpeg4", "--acodec", "pcm"}, "00:00:01.60", "  320x 240"},
      // Anamorphic: 484 stored pixels at 16:11 show 704 wide.
      {"anamorphic.mp4", {"--sar", "16:11", "--size", "704x576", "--acodec", "none"}, "00:00:02.00", "  704x 576"},
      // Rotated by 90 degrees: shown upright, taller than wide.
      {"rotated.mp4", {"--rotate", "90", "--size", "240x320"}, "00:00:02.00", "  240x 320"},
      {"sound.mp4", {"--no-video"}, "00:00:02.00", ""},
      // Odd sides are reported as they are, not rounded up to even ones.
      {"odd.mp4", {"--size", "17x13", "--yuv444", "--acodec", "none"}, "00:00:02.00", "   17x  13"},
      // Studio sound beyond what the scratch file's encoder takes (48 kHz at
      // most), and sound below it.
      {"hires.flac", {"--no-video", "--acodec", "flac", "--sample-rate", "96000", "--bits", "24"}, "00:00:02.00", ""},
      {"surround-192k.flac",
       {"--no-video", "--acodec", "flac", "--sample-rate", "192000", "--bits", "24", "--channels", "6"},
       "00:00:02.00",
       ""},
      {"phone.flac", {"--no-video", "--acodec", "flac", "--sample-rate", "8000", "--channels", "1"}, "00:00:02.00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string scratch = workPath("inadd.wmv");
    const ProgramResult r = probe(fixture(c.name, c.options), scratch);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(durationOf(r.output), c.duration) << r.output;
    EXPECT_EQ(resolutionOf(r.output), c.resolution) << r.output;
    EXPECT_FALSE(holdsProbeRejection(r.output)) << r.output;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
    EXPECT_GT(fs::file_size(scratch), 0u);
  }
}

TEST(ZentrixProbe, MeasuresASourceWithoutDuration) {
  if (!HaveSharedMedia()) GTEST_SKIP() << NoSharedMediaReason;
  const ProgramResult r = probe(SharedMedia + "/no_duration.webm", workPath("inadd.wmv"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(durationOf(r.output).substr(0, 8), "00:00:04") << r.output;
  EXPECT_EQ(resolutionOf(r.output), " 1280x 720");
}

TEST(ZentrixProbe, RejectsWhatIsNotMedia) {
  const std::string empty = workPath("empty.avi"), text = workPath("notes.avi"), fifo = workPath("pipe.avi");
  std::ofstream(empty).close();
  std::ofstream(text) << "these are no pictures\n";
  mkfifo(fifo.c_str(), 0600);
  // Half of a clip whose index is at its end.
  const std::string cut = workPath("cut.mp4");
  fs::copy_file(fixture("plain.mp4"), cut, fs::copy_options::overwrite_existing);
  fs::resize_file(cut, fs::file_size(cut) / 2);
  std::vector<std::string> bads{workPath("missing.avi"), workDir(), empty, text, fifo, cut};
  if (HaveSharedMedia()) bads.push_back(SharedMedia + "/TRUNCATED_bbb_prog_10s_no-moov.mp4");
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad);
    const ProgramResult r = probe(bad, workPath("inadd.wmv"));
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(holdsProbeRejection(r.output)) << r.output;
    EXPECT_NE(r.output.find("Error"), std::string::npos) << r.output;
  }
}

TEST(ZentrixProbe, NamesNeverReachTheOutput) {
  // Every word the main window looks for, in the folder and file names.
  const fs::path folder = workPath("no file Unable Incorrect");
  fs::create_directories(folder);
  const std::string source = (folder / "Unknown Error global bitrate time=9.99.avi").string();
  fs::copy_file(fixture("plain.avi", {"--vcodec", "mpeg4", "--acodec", "pcm"}), source,
                fs::copy_options::overwrite_existing);
  const ProgramResult p = probe(source, (folder / "Could not.wmv").string());
  EXPECT_EQ(p.exitCode, 0) << p.output;
  EXPECT_FALSE(holdsProbeRejection(p.output)) << p.output;
  const ProgramResult c = zentrix(referenceJob(source, (folder / "Unsupported global.mp4").string()));
  EXPECT_EQ(c.exitCode, 0) << c.output;
  EXPECT_FALSE(holdsFailureWord(c.output)) << c.output;
  EXPECT_EQ(c.output.find("global"), c.output.rfind("global")) << c.output;
  EXPECT_EQ(c.output.find(".avi"), std::string::npos);
  EXPECT_EQ(c.output.find("time=9.99"), std::string::npos);
}

TEST(ZentrixProbe, RefusesToRunWithoutTheGuardToken) {
  const std::string out = workPath("unguarded.wmv");
  const ProgramResult r = runProgram({KIRU_APPDIR "/zentrix", "-y", "-i", fixture("plain.mp4"), "-t", "0.001", out});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("Error"), std::string::npos);
  EXPECT_FALSE(fs::exists(out));
}
