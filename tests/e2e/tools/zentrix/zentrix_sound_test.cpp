// Sound that leaves the decoder broken or too loud: a frame cut off by the
// end of the file is dropped, not played as noise, and nothing comes out
// over full scale, whatever the decoder or the volume step made of it.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

#include "media_check.h"
#include "zentrix_fixture.h"

using namespace kiru::test;

namespace {

void expectSuccess(const ProgramResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(holdsFailureWord(r.output)) << r.output;
  EXPECT_NE(r.output.find("global"), std::string::npos) << r.output;
}

// The loudest tenth of a second of the sound, by its RMS.
double loudestTenth(const Sound& s) {
  double loudest = 0;
  const double seconds = double(s.samples.size()) / std::max(1, s.rate);
  for (double t = 0; t < seconds; t += 0.1) loudest = std::max(loudest, s.rms(t, t + 0.1));
  return loudest;
}

// Converts with the reference job's words and another volume.
ProgramResult convertAt(const std::string& source, const std::string& output, const std::string& volume) {
  std::vector<std::string> args = referenceJob(source, output);
  *(std::find(args.begin(), args.end(), "-vol") + 1) = volume;
  return zentrix(args);
}

double peakOf(const Sound& s) {
  double peak = 0;
  for (float v : s.samples) peak = std::max(peak, double(std::fabs(v)));
  return peak;
}

}  // namespace

// A program stream of a silent recording that stopped inside its last MP2
// frame: the frame's header and bit allocation are there, its scale
// factors and samples are not. The output stays silent to its end, and
// the note says the source ends early.
TEST(ZentrixSound, FrameCutOffByTheEndIsDropped) {
  const std::string src = fixture("silent-cut.mpg", {"--duration", "2", "--vcodec", "mpeg2", "--acodec", "mp2",
                                                     "--level", "0", "--cut-last-sound-frame"});
  const std::string out = workPath("silent-cut.mp4");
  const ProgramResult r = zentrix(referenceJob(src, out));
  expectSuccess(r);
  EXPECT_NE(r.output.find("Note: the source is damaged or ends early"), std::string::npos) << r.output;
  const Sound sound = decodeSound(out);
  ASSERT_GT(sound.samples.size(), size_t(sound.rate));
  EXPECT_LT(peakOf(sound), 0.001);
  EXPECT_LT(loudestTenth(sound), 0.0001);
}

// An MP3 whose decoded sound peaks at 1.6 times full scale (in MP4, with
// the edit list that hides the encoder's delay), an AC-3 track with a
// burst that decodes at hundreds of times full scale (what a damaged
// frame gives), and a tone pushed over full scale by the volume step: no
// channel of the output goes over full scale, the loud tones stay close
// under it (held 1 dB further under -1 dBFS the further they went over),
// and the tone around the burst keeps its level.
TEST(ZentrixSound, NothingComesOutOverFullScale) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string volume;
    double tone;  // the output tone's peak away from any burst, in parts of full scale
  };
  const std::vector<Case> cases = {
      {"loud.mp4", {"--duration", "3", "--acodec", "mp3", "--level", "1.6"}, "100", 0.81},
      {"burst.mkv", {"--duration", "3", "--acodec", "ac3", "--sound-burst", "1"}, "100", 0.25},
      {"turned-up.mp4", {"--duration", "3", "--level", "0.5"}, "400", 0.80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = fixture(c.name, c.options);
    const std::string out = workPath("limited-" + c.name + ".mp4");
    expectSuccess(convertAt(src, out, c.volume));
    const std::vector<ChannelLevel> channels = channelLevels(out, 0, 10);
    ASSERT_EQ(channels.size(), 2u);
    for (const ChannelLevel& channel : channels) EXPECT_LE(channel.peak, 1.0);
    // Every tenth of a second carries sound (over -34 dBFS), and the tone is
    // at its level away from the burst.
    const Sound sound = decodeSound(out);
    for (double t = 0.1; t < 2.8; t += 0.1) ASSERT_GT(sound.rms(t, t + 0.1), 0.02) << "at " << t << " s";
    for (const ChannelLevel& channel : channelLevels(out, 2.2, 2.8))
      EXPECT_NEAR(20 * std::log10(channel.peak / c.tone), 0.0, 0.6);
  }
}
