// Picture geometry: crop margins in displayed pixels, even sides, pads that
// grow the frame, and the order of the steps in the chain.
#include "tools/zentrix/picture_plan.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numeric>

#include "tools/zentrix/console.h"
#include "tools/zentrix/source.h"

using namespace kiru::zentrix;

namespace {

Source sourceOf(int w, int h, AVRational sar, int rotation = 0) {
  Source s;
  s.turnedWidth = w;
  s.turnedHeight = h;
  s.turnedSar = sar;
  s.rotation = rotation;
  s.displayWidth = int(std::lround(w * av_q2d(sar)));
  s.displayHeight = h;
  return s;
}

}  // namespace

TEST(PicturePlan, ScaleAndPadsGrowTheFrame) {
  Request r;
  r.size = FrameSize{320, 214};
  r.pad.top = r.pad.bottom = 14;
  const PicturePlan p = planPicture(r, sourceOf(720, 480, {1, 1}), {25, 1});
  EXPECT_EQ(p.scaleWidth, 320);
  EXPECT_EQ(p.scaleHeight, 214);
  EXPECT_EQ(p.frameWidth, 320);
  EXPECT_EQ(p.frameHeight, 242);
}

TEST(PicturePlan, OddPadsKeepEvenFrame) {
  Request r;
  r.size = FrameSize{480, 270};
  r.pad.top = r.pad.bottom = 25;
  EXPECT_EQ(planPicture(r, sourceOf(640, 360, {1, 1}), {25, 1}).frameHeight, 320);
  r.pad.bottom = 24;  // 270 + 49 is odd: one more line of bar
  EXPECT_EQ(planPicture(r, sourceOf(640, 360, {1, 1}), {25, 1}).frameHeight, 320);
}

TEST(PicturePlan, CropCountsDisplayedPixels) {
  Request r;
  r.crop.left = 32;
  r.crop.right = 32;
  r.crop.top = 10;
  // An anamorphic 16:11 frame of 484 stored pixels shows 704 wide: 32
  // displayed pixels are 22 stored ones.
  const PicturePlan p = planPicture(r, sourceOf(484, 576, {16, 11}), {25, 1});
  EXPECT_EQ(p.cropX, 22);
  EXPECT_EQ(p.cropWidth, 484 - 44);
  EXPECT_EQ(p.cropY, 10);
  EXPECT_EQ(p.cropHeight, 566);
  // Without -s the output keeps the displayed shape with square pixels.
  EXPECT_EQ(p.scaleWidth, 640);
  EXPECT_EQ(p.scaleHeight, 566);
}

TEST(PicturePlan, CropThatLeavesNothingFails) {
  Request r;
  r.crop.top = 100;
  r.crop.bottom = 100;
  EXPECT_THROW(planPicture(r, sourceOf(320, 200, {1, 1}), {25, 1}), Failure);
}

TEST(PicturePlan, StepsInOrder) {
  Request r;
  r.size = FrameSize{320, 180};
  r.pad.top = r.pad.bottom = 30;
  r.crop.left = 8;
  Source s = sourceOf(1080, 1920, {1, 1}, 90);
  s.interlaced = true;
  const std::string chain = videoFilterChain(planPicture(r, s, {30000, 1001}), AV_PIX_FMT_YUV420P, true);
  // Each step once, then in this order.
  const char* const steps[] = {
      "yadif=",   "fps=fps=30000/1001:start_time=0", "transpose=dir=clock", "crop=", "scale=", "pad=",
      "setsar=1", "format=pix_fmts=yuv420p"};
  size_t previous = 0;
  for (const char* step : steps) {
    const size_t at = chain.find(step);
    ASSERT_NE(at, std::string::npos) << step << " missing from " << chain;
    EXPECT_EQ(chain.find(step, at + 1), std::string::npos) << step << " twice in " << chain;
    if (step != steps[0]) {
      EXPECT_GT(at, previous) << step << " out of order in " << chain;
    }
    previous = at;
  }
}

// Sound mixed for one or two speakers: nothing can exceed full scale, the
// centre (dialogue) and the surrounds, side or back, stay 3 dB under the
// front pair on their own side, a rear centre is heard on both sides 6 dB
// down, the effects channel is left out, and a mono source keeps its level.
TEST(ChannelMix, EachChannelGoesToItsSideAtItsShare) {
  constexpr double Full = 1, Down3dB = M_SQRT1_2, Down6dB = 0.5;
  // A source channel's share of the left and of the right side.
  struct Share {
    double left, right;
  };
  constexpr Share Left{Full, 0}, Right{0, Full}, Centre{Down3dB, Down3dB}, Effects{0, 0}, SurroundLeft{Down3dB, 0},
      SurroundRight{0, Down3dB}, RearCentre{Down6dB, Down6dB};
  struct Case {
    const char* name;
    uint64_t channels;
    std::vector<Share> shares;  // in the layout's channel order
  };
  const Case cases[] = {
      {"2.1", AV_CH_LAYOUT_2POINT1, {Left, Right, Effects}},
      {"3.0", AV_CH_LAYOUT_SURROUND, {Left, Right, Centre}},
      {"3.0(back)", AV_CH_LAYOUT_2_1, {Left, Right, RearCentre}},
      {"4.0", AV_CH_LAYOUT_4POINT0, {Left, Right, Centre, RearCentre}},
      {"quad", AV_CH_LAYOUT_QUAD, {Left, Right, SurroundLeft, SurroundRight}},
      {"quad(side)", AV_CH_LAYOUT_2_2, {Left, Right, SurroundLeft, SurroundRight}},
      {"5.0", AV_CH_LAYOUT_5POINT0, {Left, Right, Centre, SurroundLeft, SurroundRight}},
      {"5.1", AV_CH_LAYOUT_5POINT1, {Left, Right, Centre, Effects, SurroundLeft, SurroundRight}},
      {"5.1(back)", AV_CH_LAYOUT_5POINT1_BACK, {Left, Right, Centre, Effects, SurroundLeft, SurroundRight}},
      {"6.1", AV_CH_LAYOUT_6POINT1, {Left, Right, Centre, Effects, RearCentre, SurroundLeft, SurroundRight}},
      {"7.1",
       AV_CH_LAYOUT_7POINT1,
       {Left, Right, Centre, Effects, SurroundLeft, SurroundRight, SurroundLeft, SurroundRight}},
      {"7.1(wide)",
       AV_CH_LAYOUT_7POINT1_WIDE,
       {Left, Right, Centre, Effects, Left, Right, SurroundLeft, SurroundRight}},
  };
  for (const Case& c : cases) {
    AVChannelLayout layout;
    ASSERT_EQ(av_channel_layout_from_mask(&layout, c.channels), 0) << c.name;
    ASSERT_EQ(size_t(layout.nb_channels), c.shares.size()) << c.name;
    const auto stereo = channelMix(layout, 2), mono = channelMix(layout, 1);
    ASSERT_EQ(stereo.size(), 2u) << c.name;
    ASSERT_EQ(mono.size(), 1u) << c.name;
    // In phase and at full scale on every channel, an output reaches full
    // scale and no more; each channel's gain is given beside the front
    // channel's on that side (mono hears both sides).
    for (const auto* out : {&stereo[0], &stereo[1], &mono[0]}) {
      EXPECT_NEAR(std::accumulate(out->begin(), out->end(), 0.0), 1.0, 1e-9) << c.name;
    }
    for (size_t i = 0; i < c.shares.size(); ++i) {
      const Share& share = c.shares[i];
      EXPECT_NEAR(stereo[0][i] / stereo[0][0], share.left, 1e-9) << c.name << ", left side, channel " << i;
      EXPECT_NEAR(stereo[1][i] / stereo[1][1], share.right, 1e-9) << c.name << ", right side, channel " << i;
      EXPECT_NEAR(mono[0][i] / mono[0][0], share.left + share.right, 1e-9) << c.name << ", mono, channel " << i;
    }
  }
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO, stereo = AV_CHANNEL_LAYOUT_STEREO;
  EXPECT_EQ(channelMix(stereo, 1), (std::vector<std::vector<double>>{{0.5, 0.5}}));
  EXPECT_EQ(channelMix(mono, 2), (std::vector<std::vector<double>>{{1.0}, {1.0}}));
  EXPECT_TRUE(channelMix(stereo, 2).empty());
  EXPECT_TRUE(channelMixStep(stereo, 2).empty());
  EXPECT_EQ(channelMixStep(mono, 2), "pan=stereo|c0=1.000000*c0|c1=1.000000*c0");
}
