// Conversions checked from outside: what mediainfo and gst-discoverer see,
// and what the decoded pictures and sound hold.
#include <gtest/gtest.h>
#include <cmath>
#include <regex>
#include <tuple>

#include "media/shared_media.h"
#include "media_check.h"
#include "zentrix_fixture.h"

using namespace kiru::test;

namespace {

double seconds(const std::string& ms) { return ms.empty() ? -1 : std::stod(ms) / 1000.0; }

// Converts with the reference job's words, replacing or adding options.
ProgramResult convert(const std::string& source, const std::string& output,
                      const std::vector<std::pair<std::string, std::string>>& changes = {}) {
  std::vector<std::string> args = referenceJob(source, output);
  for (const auto& [option, value] : changes) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it != args.end()) {
      *(it + 1) = value;
    } else {
      args.insert(args.end() - 1, option);
      args.insert(args.end() - 1, value);
    }
  }
  return zentrix(args);
}

void expectSuccess(const ProgramResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(holdsFailureWord(r.output)) << r.output;
  EXPECT_NE(r.output.find("global"), std::string::npos) << r.output;
}

// The stream buffer (VBV) and top rate of an MPEG-4 Simple Profile level,
// from how mediainfo names the profile ("Simple@L4a"); zeros for another name.
struct SimpleLevelLimits {
  double bufferBits = 0, bitRate = 0;
};
SimpleLevelLimits levelLimits(const std::string& profile) {
  static const std::tuple<const char*, int, int> Levels[] = {{"Simple@L1", 10, 64},    {"Simple@L2", 40, 128},
                                                             {"Simple@L3", 40, 384},   {"Simple@L4a", 80, 4000},
                                                             {"Simple@L5", 112, 8000}, {"Simple@L6", 248, 12000}};
  for (const auto& [name, units, kbps] : Levels)
    if (profile == name) return {units * 16384.0, kbps * 1000.0};
  return {};
}

// How often a player's buffer of bufferBits, three quarters full at the
// start and filled by at most fillPerPicture bits a picture, would not yet
// hold the next picture when it is due.
int timesBufferRunsDry(const std::vector<int64_t>& pictureBits, double bufferBits, double fillPerPicture) {
  int dry = 0;
  double held = bufferBits * 3 / 4;
  for (const int64_t bits : pictureBits) {
    held -= double(bits);
    if (held < 0) ++dry, held = 0;
    held += std::min(bufferBits - held, fillPerPicture);
  }
  return dry;
}

}  // namespace

TEST(ZentrixConvert, ReferenceJobPlaysOnSmallPlayers) {
  const std::string src = fixture("pal.mp4", {"--duration", "3", "--size", "720x576"});
  const std::string out = workPath("reference.mp4");
  const ProgramResult r = convert(src, out);
  expectSuccess(r);

  // Progress: "time=" seconds with two decimals, a blank, "bitrate"; nothing
  // says "bitrate" before it; the summary with "global" comes last.
  const std::regex progress(R"(time=\d+\.\d\d bitrate=)");
  EXPECT_TRUE(std::regex_search(r.output, progress)) << r.output;
  EXPECT_LT(r.output.find("bitrate"), r.output.find("global"));
  EXPECT_EQ(r.output.find("bitrate"), r.output.find("time=") + 10);

  EXPECT_EQ(mediaInfo(out, "Video;%Format%|%Format_Profile%|%Width%x%Height%|%FrameRate%|%FrameRate_Mode%"),
            "MPEG-4 Visual|Simple@L4a|320x240|25.000|CFR");
  EXPECT_EQ(mediaInfo(out, "Audio;%Format%|%Format_AdditionalFeatures%|%Channels%|%SamplingRate%"), "AAC|LC|2|44100");
  // The index comes first, so players start at once.
  EXPECT_EQ(mediaInfo(out, "General;%IsStreamable%"), "Yes");
  const double video = seconds(mediaInfo(out, "Video;%Duration%")), audio = seconds(mediaInfo(out, "Audio;%Duration%"));
  EXPECT_NEAR(video, 3.0, 0.1);
  EXPECT_NEAR(audio, video, 0.1);

  const std::string gst = discover(out);
  EXPECT_NE(gst.find("mpegversion=(int)4"), std::string::npos) << gst;
  EXPECT_NE(gst.find("profile=(string)simple"), std::string::npos) << gst;
  EXPECT_NE(gst.find("base-profile=(string)lc"), std::string::npos) << gst;
  EXPECT_NE(gst.find("rate=(int)44100, channels=(int)2"), std::string::npos) << gst;
  EXPECT_NE(gst.find("Duration: 0:00:03.0"), std::string::npos) << gst;
}

TEST(ZentrixConvert, ContainersAndCodecs) {
  struct Case {
    std::string ext, vcodec, acodec, general, video, audio;
  };
  const std::vector<Case> cases = {
      {".avi", "xvid", "libmp3lame", "AVI", "MPEG-4 Visual", "MPEG Audio"},
      {".wmv", "wmv2", "wmav2", "Windows Media", "WMV2", "WMA"},
      {".mp4", "libx264", "libfaac", "MPEG-4", "AVC", "AAC"},
      {".3gp", "mpeg4", "aac", "MPEG-4", "MPEG-4 Visual", "AAC"},
      {".mov", "mpeg4", "aac", "MPEG-4", "MPEG-4 Visual", "AAC"},
      {".m4v", "mpeg4", "aac", "MPEG-4", "MPEG-4 Visual", "AAC"},
  };
  const std::string src = fixture("short.mkv", {"--duration", "1.5", "--size", "352x288"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext + " " + c.vcodec);
    const std::string out = workPath("codecs" + c.ext);
    expectSuccess(convert(src, out, {{"-vcodec", c.vcodec}, {"-acodec", c.acodec}}));
    EXPECT_EQ(mediaInfo(out, "General;%Format%"), c.general);
    EXPECT_EQ(mediaInfo(out, "Video;%Format%|%Width%x%Height%"), c.video + "|320x240");
    EXPECT_EQ(mediaInfo(out, "Audio;%Format%|%Channels%"), c.audio + "|2");
    if (c.vcodec == "xvid") {
      EXPECT_EQ(mediaInfo(out, "Video;%CodecID%"), "XVID");
    }
  }
}

// H.264 as the small players decode it: Constrained Baseline without CABAC
// or B-pictures, one reference picture, level 1.3 at 320x240 and 3.0 at
// 640x480, AAC-LC beside it. A rate beyond what such a player takes is held
// to its limit, and the log says so.
TEST(ZentrixConvert, H264IsWhatBaselinePlayersPlay) {
  struct Case {
    std::string size;
    int kbps;
    std::string level;
    double playerKbps, playerBufferBits;
    bool held;
  };
  const Case cases[] = {{"320*240", 512, "1.3", 768, 2e6, false},
                        {"640*480", 1500, "3", 1500, 10e6, false},
                        {"320*240", 1000, "1.3", 768, 2e6, true}};
  const std::string src = fixture("busy-vga.mp4", {"--duration", "3", "--size", "640x480", "--busy"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size + " at " + std::to_string(c.kbps) + " kbps");
    const std::string out = workPath("baseline-" + std::to_string(c.kbps) + ".mp4");
    const ProgramResult r =
        convert(src, out, {{"-vcodec", "libx264"}, {"-s", c.size}, {"-b", std::to_string(c.kbps) + "k"}});
    expectSuccess(r);
    EXPECT_EQ(mediaInfo(out, "Video;%Format%|%Format_Profile%|%Format_Settings_CABAC%|%Format_Settings_RefFrames%"),
              "AVC|Constrained Baseline@L" + c.level + "|No|1");
    EXPECT_NE(mediaInfo(out, "Video;%Encoded_Library_Settings%").find("bframes=0"), std::string::npos);
    EXPECT_EQ(mediaInfo(out, "Audio;%Format%|%Format_AdditionalFeatures%"), "AAC|LC");
    // A player fed at its own top rate always has the next picture in time.
    EXPECT_EQ(timesBufferRunsDry(videoPacketBits(out), c.playerBufferBits, c.playerKbps * 1000 / 25), 0);
    EXPECT_EQ(r.output.find("held to 768 kbps") != std::string::npos, c.held) << r.output;
    if (c.held) {
      EXPECT_LE(std::stod(mediaInfo(out, "Video;%BitRate%")) / 1000, 1.15 * 768);
    }
  }
}

TEST(ZentrixConvert, PicturePadsCropAndScale) {
  const std::string src = fixture("bars.mp4", {"--duration", "1"});
  // Pads: the picture is scaled to 320x214 and 14 black lines go above and below.
  const std::string padded = workPath("padded.mp4");
  expectSuccess(convert(src, padded, {{"-s", "320*214"}, {"-padtop", "14"}, {"-padbottom", "14"}}));
  std::vector<Picture> pics = decodePictures(padded, 1);
  ASSERT_EQ(pics.size(), 1u);
  const Picture& p = pics[0];
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 242);
  EXPECT_LT(p.mean(0, 0, 320, 12), 30);     // top bar black
  EXPECT_LT(p.mean(0, 230, 320, 242), 30);  // bottom bar black
  EXPECT_GT(p.mean(0, 16, 40, 40), 200);    // the white colour bar just inside
  EXPECT_EQ(p.counter(0, 14, 320, 214), 0);

  // Crop: the first colour bar (white, 40 pixels) is cut off at the left,
  // so the picture now begins with the yellow one.
  const std::string cropped = workPath("cropped.mp4");
  expectSuccess(convert(src, cropped, {{"-cropleft", "40"}}));
  pics = decodePictures(cropped, 1);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_NEAR(pics[0].mean(4, 4, 30, 50), 162, 20);
  // Crop the bars off the top: grey is left at the top.
  const std::string topless = workPath("topless.mp4");
  expectSuccess(convert(src, topless, {{"-croptop", "60"}}));
  pics = decodePictures(topless, 1);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_NEAR(pics[0].mean(4, 2, 316, 20), 100, 20);
}

TEST(ZentrixConvert, TurnedAnamorphicAndInterlacedSourcesComeOutRight) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    int width, height;
    std::string scan;
  };
  const std::vector<Case> cases = {
      {"turned.mp4", {"--duration", "1", "--rotate", "90", "--size", "240x320"}, 240, 320, "Progressive"},
      {"turned270.mov", {"--duration", "1", "--rotate", "270", "--size", "240x320"}, 240, 320, "Progressive"},
      {"wide.mp4", {"--duration", "1", "--sar", "16:11", "--size", "704x576"}, 704, 576, "Progressive"},
      {"fields.mkv", {"--duration", "1", "--interlaced", "--size", "720x576"}, 720, 576, "Progressive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = workPath("shape-" + c.name + ".mp4");
    // Keep the source's display size: no -s at all.
    std::vector<std::string> args = referenceJob(fixture(c.name, c.options), out);
    args.erase(std::find(args.begin(), args.end(), "-s"), std::find(args.begin(), args.end(), "-s") + 2);
    expectSuccess(zentrix(args));
    EXPECT_EQ(mediaInfo(out, "Video;%Width%x%Height%|%PixelAspectRatio%|%ScanType%"),
              std::to_string(c.width) + "x" + std::to_string(c.height) + "|1.000|" + c.scan);
    const std::vector<Picture> pics = decodePictures(out, 3);
    ASSERT_EQ(pics.size(), 3u);
    EXPECT_LE(pics[2].counter(), 2);  // upright and readable
    EXPECT_GE(pics[2].counter(), 1);
  }
}

TEST(ZentrixConvert, StartIsExactAndSnapshotsShowTheirSecond) {
  const std::string src = fixture("long-gop.mp4", {"--duration", "4", "--gop", "50"});
  const std::string out = workPath("from-one.mp4");
  expectSuccess(convert(src, out, {{"-ss", "00:00:01"}, {"-t", "00:00:02"}}));
  const std::vector<Picture> pics = decodePictures(out);
  ASSERT_EQ(pics.size(), 50u);
  EXPECT_EQ(pics.front().counter(), 25);
  EXPECT_EQ(pics.back().counter(), 74);
  EXPECT_NEAR(seconds(mediaInfo(out, "Audio;%Duration%")), 2.0, 0.1);

  for (const auto& [source, w, h] :
       {std::tuple{src, 320, 240},
        std::tuple{fixture("turned.mp4", {"--duration", "1", "--rotate", "90", "--size", "240x320"}), 240, 320}}) {
    const std::string shot = workPath("shot-" + std::to_string(w) + ".bmp");
    const ProgramResult r = zentrix({"-i", source, "-f", "image2", "-t", "0.0001", "-ss", "0", shot});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<Picture> still = decodePictures(shot);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].width, w);
    EXPECT_EQ(still[0].height, h);
    EXPECT_EQ(still[0].counter(), 0);
  }
  const std::string shot = workPath("shot-2.bmp");
  EXPECT_EQ(zentrix({"-i", src, "-f", "image2", "-t", "0.0001", "-ss", "2", shot}).exitCode, 0);
  const std::vector<Picture> still = decodePictures(shot);
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(still[0].counter(), 50);
}

TEST(ZentrixConvert, VariableRateComesOutConstantAndInSync) {
  const std::string out = workPath("vfr.mp4");
  expectSuccess(convert(fixture("vfr.mkv", {"--duration", "3", "--vfr"}), out));
  EXPECT_EQ(mediaInfo(out, "Video;%FrameRate_Mode%|%FrameRate%"), "CFR|25.000");
  const double video = seconds(mediaInfo(out, "Video;%Duration%")), audio = seconds(mediaInfo(out, "Audio;%Duration%"));
  EXPECT_NEAR(video, 3.0, 0.1);
  EXPECT_NEAR(audio, video, 0.1);
  // Frame n of the source is shown at n/25 s on average: the picture at
  // output second 2 is within a frame or two of frame 50.
  const std::vector<Picture> pics = decodePictures(out);
  ASSERT_GT(pics.size(), 60u);
  EXPECT_NEAR(pics[50].counter(), 50, 2);
}

TEST(ZentrixConvert, VolumeChangesTheLevel) {
  const std::string src = fixture("tone.mp4", {"--duration", "2", "--acodec", "aac", "--level", "0.2"});
  double level[3] = {};
  const char* percents[3] = {"50", "100", "200"};
  for (int i = 0; i < 3; ++i) {
    const std::string out = workPath(std::string("vol") + percents[i] + ".mp4");
    expectSuccess(convert(src, out, {{"-vol", percents[i]}}));
    level[i] = decodeSound(out).rms(0.5, 1.5);
  }
  ASSERT_GT(level[1], 0.05);
  EXPECT_NEAR(level[0] / level[1], 0.5, 0.05);
  EXPECT_NEAR(level[2] / level[1], 2.0, 0.1);
}

// Surround sound mixed down for a stereo player never goes over full scale,
// even with every channel carrying the same loud tone (AAC and AC-3
// alike), and comes out as loud as the source's front pair then; a mono
// source is heard on both sides at its own level. Levels are taken away
// from the first and last quarter second, where the codecs ripple.
TEST(ZentrixConvert, SoundKeepsItsLevelWhenItsChannelsChange) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"surround.mp4", {"--channels", "6", "--level", "0.8"}},
      {"surround.mkv", {"--channels", "6", "--acodec", "ac3", "--level", "0.8"}},
      {"mono.mp4", {"--channels", "1", "--level", "0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = fixture(c.name, c.options);
    const std::string out = workPath("levels-" + c.name + ".mp4");
    expectSuccess(convert(src, out));
    const std::vector<ChannelLevel> source = channelLevels(src, 0.25, 1.75), made = channelLevels(out, 0.25, 1.75);
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(made.size(), 2u);
    for (const ChannelLevel& side : made) {
      EXPECT_LE(side.peak, 1.0);
      EXPECT_NEAR(20 * std::log10(side.rms / source[0].rms), 0.0, 0.5);
    }
  }
}

// An animated AVIF whose colour track is flat white and whose drawing is all
// in its alpha track, as image tools write stickers: the pictures come out
// laid over black, as players show them, with the drawing (the pattern and
// its frame counter) in place on every one. (The track that libavformat
// writes states 2.0 s for its 21 pictures, 10.5 a second, so one picture
// comes out twice.)
TEST(ZentrixConvert, TransparentPicturesAreLaidOverBlack) {
  const std::string src = fixture("sticker.avif", {"--duration", "2.1", "--size", "499x479", "--rate", "10"});
  const std::string out = workPath("sticker.mp4");
  expectSuccess(convert(src, out));
  const std::vector<Picture> pics = decodePictures(out);
  ASSERT_GE(pics.size(), 21u);
  EXPECT_EQ(pics.front().counter(), 0);
  EXPECT_EQ(pics.back().counter(), 20);
  for (size_t i = 0; i < pics.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    const Picture& p = pics[i];
    if (i > 0) {
      const int step = p.counter() - pics[i - 1].counter();
      EXPECT_TRUE(step == 0 || step == 1) << p.counter() << " after " << pics[i - 1].counter();
    }
    EXPECT_LT(p.mean(int(0.06 * p.width), int(0.34 * p.height), int(0.09 * p.width), int(0.66 * p.height)),
              40);                                            // the counter's black box
    EXPECT_GT(p.mean(0, 0, p.width / 8, p.height / 5), 200);  // the white bar above it
  }
}

// A 4096x2160 source in 10 bits: its decoded pictures are 27 MB each, and
// the frame threads and the queue before the picture steps multiplied them
// to 450 MB. The whole run's peak stays under 300 MB, to MPEG-4 and to
// H.264 alike, and the output is whole.
TEST(ZentrixConvert, BigTenBitPicturesStayUnderTheMemoryBound) {
  const std::string src = fixture("2160p-10bit.mp4", {"--duration", "1", "--size", "4096x2160", "--ten-bit", "--preset",
                                                      "ultrafast", "--gop", "25"});
  for (const char* codec : {"mpeg4", "libx264"}) {
    SCOPED_TRACE(codec);
    const std::string out = workPath(std::string("2160p-10bit-") + codec + ".mp4");
    const ProgramResult r = convert(src, out, {{"-vcodec", codec}});
    expectSuccess(r);
    EXPECT_LT(r.peakKib * 1024.0, 300e6);
    EXPECT_EQ(decodePictures(out).size(), 25u);
  }
}

// Each channel of a 5.1 source carries its own tone; in the stereo output
// each tone is heard on its side at its channel's share beside the front
// channel of that side (the centre and the surrounds 3 dB down, the effects
// channel not at all), which a mix that only keeps the whole at full scale
// would not show. AC-3 too, whose decoder could mix on its own.
TEST(ZentrixConvert, EachChannelIsHeardOnItsSideAtItsShare) {
  // mediagen --channel-tones: 400 Hz times 1, 5/4, 3/2 ... in channel order,
  // whole periods in the 1.5 s measured.
  const std::vector<double> tones = {400, 500, 600, 700, 800, 900};
  struct Share {
    const char* channel;
    double left, right;  // beside the front channel of that side
  };
  const double Down3dB = M_SQRT1_2;
  const Share shares[] = {{"front left", 1, 0}, {"front right", 0, 1},     {"centre", Down3dB, Down3dB},
                          {"effects", 0, 0},    {"side left", Down3dB, 0}, {"side right", 0, Down3dB}};
  for (const std::string name : {"tones.mp4", "tones.mkv"}) {
    SCOPED_TRACE(name);
    const std::string src = fixture(name, {"--channels", "6", "--channel-tones", "--tone", "400", "--level", "0.3",
                                           "--acodec", name == "tones.mkv" ? "ac3" : "aac"});
    const std::string out = workPath("sides-" + name + ".mp4");
    expectSuccess(convert(src, out));
    const auto source = toneLevels(src, 0.25, 1.75, tones), made = toneLevels(out, 0.25, 1.75, tones);
    ASSERT_EQ(source.size(), 6u);
    ASSERT_EQ(made.size(), 2u);
    for (size_t side = 0; side < 2; ++side) {
      // The front channel's tone on its own side.
      const double front = made[side][side] / source[side][side];
      ASSERT_GT(front, 0.1) << "side " << side;
      for (size_t ch = 0; ch < 6; ++ch) {
        const double share = side == 0 ? shares[ch].left : shares[ch].right;
        const double heard = made[side][ch] / front;
        if (share == 0) {
          EXPECT_LT(heard, 0.01 * source[0][0]) << shares[ch].channel << " heard on side " << side;
        } else {
          EXPECT_NEAR(20 * std::log10(heard / (share * source[ch][ch])), 0.0, 0.5)
              << shares[ch].channel << " on side " << side;
        }
      }
    }
  }
}

TEST(ZentrixConvert, SoundOnlyAndPictureOnlySources) {
  const std::string sound = workPath("sound-only.mp4");
  expectSuccess(convert(fixture("sound.mp4", {"--no-video"}), sound));
  EXPECT_EQ(mediaInfo(sound, "General;%VideoCount%|%AudioCount%"), "|1");
  EXPECT_NEAR(seconds(mediaInfo(sound, "Audio;%Duration%")), 2.0, 0.1);

  // A sound container keeps only the sound of a video source.
  const std::string mp3 = workPath("sound-of-video.mp3");
  expectSuccess(convert(fixture("plain.mp4"), mp3, {{"-acodec", "libmp3lame"}}));
  EXPECT_EQ(mediaInfo(mp3, "General;%Format%|%VideoCount%|%AudioCount%"), "MPEG Audio||1");

  const std::string picture = workPath("picture-only.mp4");
  expectSuccess(convert(fixture("silent.mp4", {"--acodec", "none"}), picture));
  EXPECT_EQ(mediaInfo(picture, "General;%VideoCount%|%AudioCount%"), "1|");
}

TEST(ZentrixConvert, BitRateNearItsTarget) {
  const std::string out = workPath("busy-600k.mp4");
  expectSuccess(convert(fixture("busy.mp4", {"--duration", "4", "--busy", "--acodec", "none"}), out, {{"-b", "600k"}}));
  const double kbps = std::stod(mediaInfo(out, "Video;%BitRate%")) / 1000;
  EXPECT_NEAR(kbps, 600, 90);
}

// Grain over a still picture and noise over moving ones can cost more bits
// than a low rate allows even at the coarsest quantiser; at 704x576 and
// 256 kbps such a still came out at four times the rate. The sources are PAL,
// at 25 pictures a second, as a TV capture is.
TEST(ZentrixConvert, BitRateHoldsAtTheSettingsSizesAndRates) {
  const std::string still = fixture("grain-still.ts", {"--duration", "4", "--size", "720x576", "--still", "grain",
                                                       "--vcodec", "mpeg2", "--vbitrate", "15000"});
  const std::string moving =
      fixture("busy-pal.mp4", {"--duration", "4", "--size", "720x576", "--busy", "--vbitrate", "6000"});
  struct Case {
    const std::string& source;
    std::string size;
    int kbps;
  };
  const Case cases[] = {{still, "704*576", 256},   {still, "640*480", 256},  {still, "720*406", 256},
                        {still, "128*96", 256},    {still, "704*576", 2500}, {still, "640*480", 2500},
                        {moving, "704*576", 256},  {moving, "128*96", 256},  {moving, "640*480", 2500},
                        {moving, "720*406", 2500}, {still, "176*144", 128}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " to " + c.size + " at " + std::to_string(c.kbps) + " kbps");
    const std::string out = workPath("rate" + std::to_string(++n) + ".mp4");
    expectSuccess(convert(c.source, out, {{"-s", c.size}, {"-b", std::to_string(c.kbps) + "k"}}));
    const double kbps = std::stod(mediaInfo(out, "Video;%BitRate%")) / 1000;
    EXPECT_NEAR(kbps, c.kbps, 0.15 * c.kbps);
    // The signalled level lets the rate rise half as much again above the
    // average (a level whose top rate equals the average leaves the rate
    // control no room), and a player of that level, fed at that rate, always
    // has the next picture in time.
    const std::string profile = mediaInfo(out, "Video;%Format_Profile%");
    const SimpleLevelLimits level = levelLimits(profile);
    ASSERT_GT(level.bufferBits, 0) << profile;
    EXPECT_GE(level.bitRate, 1.5 * c.kbps * 1000) << profile;
    EXPECT_EQ(timesBufferRunsDry(videoPacketBits(out), level.bufferBits, 1.5 * c.kbps * 1000 / 25), 0) << profile;
  }
}

// Real files of many makers: each converts to the streams it has, as long as
// its content (mediainfo counts and times them).
TEST(ZentrixConvert, RealSamples) {
  if (!HaveSharedMedia()) GTEST_SKIP() << NoSharedMediaReason;
  struct Sample {
    std::string name;
    int videoStreams, audioStreams;
    double seconds;
  };
  const Sample samples[] = {
      {"fire2.mp4", 1, 1, 2.38},
      {"fixture-raw.mts", 1, 1, 1.0},
      {"fixture-mjpeg.mov", 1, 1, 1.5},
      {"fixture2.3gp", 1, 1, 9.67},
      {"no_duration.webm", 1, 1, 4.93},  // states no length: the content's
      {"Ünïcødé café – 日本語 клип (copy #1).mp4", 1, 1, 8.0},
      {"fixture.wma", 0, 1, 0.6},  // its header's 2.6 s hold a 2 s preroll
  };
  const auto count = [](const std::string& text) { return text.empty() ? 0 : std::stoi(text); };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string out = workPath("sample.mp4");
    expectSuccess(convert(SharedMedia + "/" + sample.name, out));
    EXPECT_EQ(count(mediaInfo(out, "General;%VideoCount%")), sample.videoStreams);
    EXPECT_EQ(count(mediaInfo(out, "General;%AudioCount%")), sample.audioStreams);
    if (sample.videoStreams > 0) {
      EXPECT_NEAR(seconds(mediaInfo(out, "Video;%Duration%")), sample.seconds, 0.15);
    }
    EXPECT_NEAR(seconds(mediaInfo(out, "Audio;%Duration%")), sample.seconds, 0.15);
  }
}

TEST(ZentrixConvert, NamedFrameRates) {
  for (const auto& [asked, shown] : {std::pair{"23.97", "23.976"}, std::pair{"29.97", "29.970"}}) {
    const std::string out = workPath(std::string("rate-") + asked + ".mp4");
    expectSuccess(convert(fixture("plain.mp4"), out, {{"-r", asked}}));
    EXPECT_EQ(mediaInfo(out, "Video;%FrameRate%|%FrameRate_Mode%"), std::string(shown) + "|CFR");
  }
}

// Without -r the source's own rate stays, halved above 30: every picture
// shown once, or every other one, never a repeated or an uneven skip.
TEST(ZentrixConvert, KeepsTheSourceRateUpToThirty) {
  struct Case {
    std::string rate, shown;
    int step;
  };
  const std::vector<Case> cases = {{"25", "25.000", 1},
                                   {"24000/1001", "23.976", 1},
                                   {"50", "25.000", 2},
                                   {"60000/1001", "29.970", 2},
                                   {"60", "30.000", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::string name = "rate-" + c.rate.substr(0, c.rate.find('/'));
    const std::string out = workPath(name + "-out.mp4");
    expectSuccess(convert(fixture(name + ".mp4", {"--duration", "2", "--rate", c.rate}), out));
    EXPECT_EQ(mediaInfo(out, "Video;%FrameRate%|%FrameRate_Mode%"), c.shown + "|CFR");
    const double video = seconds(mediaInfo(out, "Video;%Duration%")),
                 audio = seconds(mediaInfo(out, "Audio;%Duration%"));
    EXPECT_NEAR(video, 2.0, 1 / std::stod(c.shown));
    EXPECT_NEAR(audio, video, 0.04);
    const std::vector<Picture> pics = decodePictures(out);
    ASSERT_GT(pics.size(), 40u);
    for (size_t i = 1; i < pics.size(); ++i) ASSERT_EQ(pics[i].counter() - pics[i - 1].counter(), c.step) << i;
  }
}
