// Sound that leaves the decoder broken: a frame cut off by the end of the
// file is dropped, not played as noise.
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
