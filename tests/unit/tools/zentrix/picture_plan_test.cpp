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
// centre (dialogue) and the surrounds stay 3 dB under the front pair, the
// effects channel is left out, and a mono source keeps its level.
TEST(ChannelMix, MixesDownWithoutGoingOverFullScale) {
  struct Case {
    const char* name;
    uint64_t channels;
    int outputs;
  };
  const Case cases[] = {{"5.1", AV_CH_LAYOUT_5POINT1, 2},         {"5.1(back)", AV_CH_LAYOUT_5POINT1_BACK, 2},
                        {"7.1", AV_CH_LAYOUT_7POINT1, 2},         {"quad", AV_CH_LAYOUT_QUAD, 2},
                        {"5.1 to mono", AV_CH_LAYOUT_5POINT1, 1}, {"stereo to mono", AV_CH_LAYOUT_STEREO, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AVChannelLayout layout;
    ASSERT_EQ(av_channel_layout_from_mask(&layout, c.channels), 0);
    const auto mix = channelMix(layout, c.outputs);
    ASSERT_EQ(mix.size(), size_t(c.outputs));
    const auto gain = [&](size_t out, AVChannel ch) {
      const int i = av_channel_layout_index_from_channel(&layout, ch);
      return i < 0 ? -1.0 : mix[out][size_t(i)];
    };
    for (size_t out = 0; out < mix.size(); ++out) {
      // In phase and at full scale on every channel, an output reaches full scale and no more.
      EXPECT_NEAR(std::accumulate(mix[out].begin(), mix[out].end(), 0.0), 1.0, 1e-9);
      const double front = gain(out, c.outputs == 1 || out == 0 ? AV_CHAN_FRONT_LEFT : AV_CHAN_FRONT_RIGHT);
      if (const double centre = gain(out, AV_CHAN_FRONT_CENTER); centre >= 0) {
        EXPECT_NEAR(centre, front * M_SQRT1_2 * (c.outputs == 1 ? 2 : 1), 1e-9);
      }
      if (const double surround = gain(out, out == 0 ? AV_CHAN_SIDE_LEFT : AV_CHAN_SIDE_RIGHT); surround >= 0) {
        EXPECT_NEAR(surround, front * M_SQRT1_2, 1e-9);
      }
      if (const double effects = gain(out, AV_CHAN_LOW_FREQUENCY); effects >= 0) {
        EXPECT_EQ(effects, 0.0);
      }
    }
  }
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO, stereo = AV_CHANNEL_LAYOUT_STEREO;
  EXPECT_EQ(channelMix(mono, 2), (std::vector<std::vector<double>>{{1.0}, {1.0}}));
  EXPECT_TRUE(channelMix(stereo, 2).empty());
  EXPECT_TRUE(channelMixStep(stereo, 2).empty());
  EXPECT_EQ(channelMixStep(mono, 2), "pan=stereo|c0=1.000000*c0|c1=1.000000*c0");
}
