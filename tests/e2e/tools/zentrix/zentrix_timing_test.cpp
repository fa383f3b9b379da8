// Sources as they come from the wild: sound whose format changes mid-file,
// pictures that change size, timestamps that do not begin at zero, streams
// without an index; and cuts that land on the exact frame. Every source
// carries sync marks (mediagen --beep): a flash on the first picture of each
// second and a beep that starts with it.
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>

#include "media_check.h"
#include "zentrix_fixture.h"

using namespace kiru::test;

namespace {

constexpr double Frame = 1.0 / 25;  // the fixtures' frame time
constexpr double SyncLimit = 0.040;

double seconds(const std::string& ms) { return ms.empty() ? -1 : std::stod(ms) / 1000.0; }

void expectSuccess(const ProgramResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(holdsFailureWord(r.output)) << r.output;
  EXPECT_NE(r.output.find("global"), std::string::npos) << r.output;
}

// The duration the probe prints, in seconds.
double probedDuration(const std::string& source) {
  const ProgramResult r = zentrix({"-y", "-i", source, "-t", "0.001", workPath("inadd.wmv")});
  std::smatch m;
  if (!std::regex_search(r.output, m, std::regex(R"(Duration: (\d\d):(\d\d):(\d\d\.\d\d))"))) return -1;
  return std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stod(m[3]);
}

// "hh:mm:ss" of a whole number of seconds.
std::string timeText(int s) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return text;
}

// The main window's job for a whole source: its length rounded up.
ProgramResult convertWhole(const std::string& source, const std::string& output) {
  return zentrix(referenceJob(source, output, timeText(int(std::ceil(probedDuration(source))))));
}

// MP3 files joined end to end, as a joined recording is.
std::string joined(const std::string& name, const std::vector<std::string>& parts) {
  const std::string path = workPath(name);
  std::ofstream out(path, std::ios::binary);
  for (const std::string& part : parts) out << std::ifstream(part, std::ios::binary).rdbuf();
  return path;
}

}  // namespace

TEST(ZentrixTiming, SoundFormatChangingMidFile) {
  auto mp3 = [](const std::string& rate, const std::string& channels) {
    return fixture("part-" + rate + "-" + channels + ".mp3", {"--no-video", "--acodec", "mp3", "--duration", "2",
                                                              "--sample-rate", rate, "--channels", channels, "--beep"});
  };
  const std::string stereo = mp3("44100", "2"), source = joined("joined.mp3", {stereo, mp3("22050", "1"), stereo});
  const double length = probedDuration(source);
  EXPECT_NEAR(length, 6.1, 0.1);
  const std::vector<double> sourceBeeps = decodeSound(source).onsets();
  ASSERT_EQ(sourceBeeps.size(), 6u);
  for (const auto& [ext, codec, format] : {std::tuple{".mp4", "libfaac", "AAC"}, std::tuple{".wma", "wmav2", "WMA"},
                                           std::tuple{".mp3", "libmp3lame", "MPEG Audio"}}) {
    SCOPED_TRACE(ext);
    const std::string out = workPath(std::string("joined-out") + ext);
    expectSuccess(zentrix({"-y", "-i", source, "-t", "00:00:07", "-acodec", codec, "-ab", "128k", out}));
    EXPECT_EQ(mediaInfo(out, "Audio;%Format%|%SamplingRate%|%Channels%"), std::string(format) + "|44100|2");
    EXPECT_NEAR(seconds(mediaInfo(out, "Audio;%Duration%")), length, 0.06);
    // Each part's beeps stay where they were. (Sound encoders put their
    // start-up delay in front, which moves them all alike.)
    const std::vector<double> beeps = decodeSound(out).onsets();
    ASSERT_EQ(beeps.size(), sourceBeeps.size());
    for (size_t i = 1; i < beeps.size(); ++i)
      EXPECT_NEAR(beeps[i] - beeps[0], sourceBeeps[i] - sourceBeeps[0], SyncLimit) << i;
  }
}

TEST(ZentrixTiming, PictureSizeChangeGivesTheSameFileEveryTime) {
  const std::string source =
      fixture("resized.ts", {"--size", "640x480", "--size-change", "1.5:480x360", "--duration", "3", "--beep"});
  std::string first;
  for (int run = 0; run < 4; ++run) {
    const std::string out = workPath("resized-" + std::to_string(run) + ".mp4");
    expectSuccess(convertWhole(source, out));
    std::ifstream in(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (run == 0)
      first = bytes;
    else
      EXPECT_TRUE(bytes == first) << "run " << run << " differs from the first";
  }
  // Every source picture exactly once, in order: the last picture before the
  // change is not held over the new ones.
  const std::vector<Picture> pics = decodePictures(workPath("resized-0.mp4"));
  ASSERT_EQ(pics.size(), 75u);
  for (size_t i = 0; i < pics.size(); ++i) EXPECT_EQ(pics[i].counter(), int(i)) << i;
  EXPECT_LE(worstSyncError(pics, decodeSound(workPath("resized-0.mp4"))), SyncLimit);
}

// Timestamps that begin at 2 s: Windows Media with a preroll, MP4 and
// Matroska with a late start, sound starting after the pictures, and
// MPEG program and transport streams, whose length the container does not
// state.
TEST(ZentrixTiming, OutputIsAsLongAsTheContent) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    double video, audio;  // lengths in the output; the longer is the content's
  };
  const std::vector<Case> cases = {
      {"preroll.wmv", {"--vcodec", "wmv2", "--acodec", "wma", "--start", "2", "--duration", "4.4"}, 4.4, 4.4},
      {"late.mp4", {"--start", "2", "--duration", "4.4"}, 4.4, 4.4},
      {"late-sound.mkv", {"--start", "2", "--audio-start", "2.5", "--duration", "4.4"}, 4.4, 4.9},
      {"short.mpg", {"--vcodec", "mpeg2", "--acodec", "mp2", "--duration", "0.96"}, 0.96, 0.96},
      {"late.ts", {"--start", "30", "--duration", "4.4"}, 4.4, 4.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options = c.options;
    options.push_back("--beep");
    const std::string source = fixture(c.name, options);
    EXPECT_NEAR(probedDuration(source), std::max(c.video, c.audio), Frame);
    const std::string out = workPath("content-" + c.name + ".mp4");
    const ProgramResult r = convertWhole(source, out);
    expectSuccess(r);
    EXPECT_EQ(r.output.find("Note:"), std::string::npos) << r.output;
    // Sound encoders end on whole frames of samples.
    EXPECT_NEAR(seconds(mediaInfo(out, "Video;%Duration%")), c.video, Frame + 0.001);
    EXPECT_NEAR(seconds(mediaInfo(out, "Audio;%Duration%")), c.audio, Frame + 0.05);
    const std::vector<Picture> pics = decodePictures(out);
    ASSERT_FALSE(pics.empty());
    EXPECT_EQ(pics.front().counter(), 0);
    if (c.video > 2) {
      EXPECT_LE(worstSyncError(pics, decodeSound(out)), SyncLimit);
    }
  }
}

// Transport streams joined end to end, as recorder segments and camera
// clips are: the second part's clock starts anew below the first part's
// end, or lies an hour ahead. Either way the second part follows the first
// without a gap: the probe and the output last as long as both parts, every
// picture of both is there in order, the sound stays in sync, and the
// hour's jump costs no more memory than a plain clip of the same length.
TEST(ZentrixTiming, JoinedTransportStreamsFollowOn) {
  const std::string first = fixture("part1.ts", {"--duration", "5", "--start", "1.4", "--beep"});
  const ProgramResult plain =
      convertWhole(fixture("plain.ts", {"--duration", "10", "--start", "1.4", "--beep"}), workPath("plain-ts.mp4"));
  expectSuccess(plain);
  struct Case {
    std::string name, start, duration;
  };
  const std::vector<Case> cases = {{"restart", "1.4", "5"}, {"hour", "3601.4", "5.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string second = fixture(
        "part2-" + c.name + ".ts", {"--duration", c.duration, "--start", c.start, "--first-counter", "125", "--beep"});
    const std::string source = joined(c.name + ".ts", {first, second});
    const double parts = probedDuration(first) + probedDuration(second);
    EXPECT_NEAR(probedDuration(source), parts, Frame);
    const std::string out = workPath("joined-" + c.name + ".mp4");
    const ProgramResult r = convertWhole(source, out);
    expectSuccess(r);
    EXPECT_EQ(r.output.find("Note:"), std::string::npos) << r.output;
    EXPECT_NEAR(seconds(mediaInfo(out, "Video;%Duration%")), parts, Frame + 0.001);
    const std::vector<Picture> pics = decodePictures(out);
    ASSERT_FALSE(pics.empty());
    EXPECT_EQ(pics.front().counter(), 0);
    EXPECT_EQ(pics.back().counter(), 124 + std::lround(std::stod(c.duration) / Frame));
    // Every picture once and in order; at the join one may stay a frame longer.
    int repeats = 0;
    for (size_t i = 1; i < pics.size(); ++i) {
      const int step = pics[i].counter() - pics[i - 1].counter();
      EXPECT_TRUE(step == 0 || step == 1)
          << "picture " << i << " shows " << pics[i].counter() << " after " << pics[i - 1].counter();
      repeats += step == 0;
    }
    EXPECT_LE(repeats, 1);
    EXPECT_LE(worstSyncError(pics, decodeSound(out)), SyncLimit);
    EXPECT_LE(r.peakKib, 2 * plain.peakKib);
  }
}

// A copy of a Windows Media file whose File Properties object states a
// play duration `seconds` longer than its preroll and packets account for.
std::string withLongerPlayDuration(const std::string& name, const std::string& wmv, double seconds) {
  std::ifstream in(wmv, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The object's GUID 8CABDCA1-A947-11CF-8EE4-00C00C205365 as it is stored.
  const std::string fileProperties("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
  const size_t at = data.find(fileProperties);
  if (at == std::string::npos) return {};
  // GUID, object size, file id, file size, creation date, packets: then the
  // play duration in 100 ns units.
  const size_t play = at + 16 + 8 + 16 + 8 + 8 + 8;
  auto get = [&](size_t pos) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(data[pos + size_t(i)]);
    return v;
  };
  auto put = [&](size_t pos, uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) data[pos + size_t(i)] = char(v & 0xFF);
  };
  put(play, get(play) + uint64_t(std::llround(seconds * 1e7)));
  const std::string path = workPath(name);
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// Key pictures come where the scene changes and otherwise every 10 s: 8 s
// of one scene, then a cut to a still one 13 s long (two transport streams
// joined; the second has no frame counter, so nothing of the first stays in
// the picture) gives key pictures at 0, 8 and 18 s, in MPEG-4 and H.264 alike.
TEST(ZentrixTiming, KeyPicturesFollowTheScene) {
  const std::string bars = fixture("bars-10fps.ts", {"--duration", "8", "--rate", "10", "--acodec", "none"});
  const std::string still =
      fixture("ramp-10fps.ts", {"--duration", "13", "--rate", "10", "--ramp", "--acodec", "none"});
  const std::string source = joined("scene-cut.ts", {bars, still});
  for (const std::string codec : {"mpeg4", "libx264"}) {
    SCOPED_TRACE(codec);
    const std::string out = workPath("scene-cut-" + codec + ".mp4");
    expectSuccess(zentrix({"-y", "-i", source, "-vcodec", codec, "-b", "256k", "-s", "320*240", out}));
    const std::vector<double> keys = keyPictureTimes(out);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NEAR(keys[0], 0.0, 0.001);
    EXPECT_NEAR(keys[1], 8.0, 0.001);
    EXPECT_NEAR(keys[2], 18.0, 0.001);
  }
}

// An AVI of MPEG-4 with B-pictures packed the way DivX-era tools write them
// (an anchor and a B-picture in one chunk, a not-coded placeholder in the
// next) converts to as many pictures as it shows, the first not doubled, in
// sync within half a picture, without a note that it ends early.
TEST(ZentrixTiming, PackedBPicturesInAvi) {
  const std::string source = fixture(
      "packed.avi", {"--vcodec", "mpeg4", "--packed", "--rate", "24", "--duration", "3", "--acodec", "pcm", "--beep"});
  const std::string out = workPath("packed.mp4");
  const ProgramResult r = convertWhole(source, out);
  expectSuccess(r);
  EXPECT_EQ(r.output.find("Note:"), std::string::npos) << r.output;
  const std::vector<Picture> pics = decodePictures(out);
  ASSERT_EQ(pics.size(), 72u);
  for (size_t i = 0; i < pics.size(); ++i) EXPECT_EQ(pics[i].counter(), int(i)) << "picture " << i;
  EXPECT_LE(worstSyncError(pics, decodeSound(out)), 0.5 / 24);
}

// MPEG-1 and MPEG-2 video as discs and old cameras store it: an elementary
// stream (no times of its own), a Super Video CD at a low rate and a short
// program stream. The last reference picture is shown last but sent before
// the B-pictures that precede it, in a packet that carries no time of its
// own. The probe counts it in, and it comes out once, after the others.
TEST(ZentrixTiming, MpegKeepsItsLastPicture) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    int pictures;
  };
  const std::vector<Case> cases = {
      {"elementary.m1v", {"--vcodec", "mpeg1", "--acodec", "none", "--duration", "4"}, 100},
      {"svcd.mpg",
       {"--vcodec", "mpeg2", "--acodec", "mp2", "--size", "480x576", "--format", "svcd", "--vbitrate", "300",
        "--duration", "4"},
       100},
      {"program-24.mpg", {"--vcodec", "mpeg2", "--acodec", "mp2", "--duration", "0.96"}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = fixture(c.name, c.options);
    EXPECT_NEAR(probedDuration(source), c.pictures * Frame, 0.005);
    const std::string out = workPath("whole-" + c.name + ".mp4");
    const ProgramResult r = convertWhole(source, out);
    expectSuccess(r);
    EXPECT_EQ(r.output.find("Note:"), std::string::npos) << r.output;
    EXPECT_NEAR(seconds(mediaInfo(out, "Video;%Duration%")), c.pictures * Frame, 0.001);
    const std::vector<Picture> pics = decodePictures(out);
    EXPECT_EQ(pics.size(), size_t(c.pictures));
    for (size_t i = 0; i < pics.size(); ++i) EXPECT_EQ(pics[i].counter(), int(i)) << "picture " << i;
  }
}

// A Windows Media file whose header states a play duration 2 s longer than
// its packets hold (a preroll counted in once more than the reader takes
// off): probe and conversion take the length from the packets.
TEST(ZentrixTiming, WindowsMediaLengthComesFromThePackets) {
  const std::string written = fixture("header.wmv", {"--vcodec", "wmv2", "--acodec", "none", "--duration", "4.4"});
  const std::string source = withLongerPlayDuration("preroll-2s.wmv", written, 2.0);
  ASSERT_FALSE(source.empty());
  EXPECT_NEAR(probedDuration(source), 4.4, Frame);
  const std::string out = workPath("preroll-2s.mp4");
  const ProgramResult r = convertWhole(source, out);
  expectSuccess(r);
  EXPECT_NEAR(seconds(mediaInfo(out, "Video;%Duration%")), 4.4, Frame + 0.001);
}

// -ss 2 -t 3: the first picture is the one at second 2, the clip is 3 s
// long and the sound is cut at the same place, on sources with and
// without an index, with open GOPs and with timestamps not starting at 0.
TEST(ZentrixTiming, AccurateStart) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> sources = {
      {"closed-gop.mp4", {"--gop", "25"}},
      {"open-gop.mp4", {"--gop", "25", "--open-gop"}},
      {"gop.ts", {"--gop", "50"}},
      {"gop.mpg", {"--vcodec", "mpeg2", "--acodec", "mp2", "--gop", "15"}},
      {"late-gop.mkv", {"--start", "5", "--gop", "30"}},
  };
  for (const auto& [name, options] : sources) {
    SCOPED_TRACE(name);
    std::vector<std::string> all = options;
    for (const char* o : {"--duration", "6", "--beep"}) all.push_back(o);
    const std::string out = workPath("cut-" + name + ".mp4");
    std::vector<std::string> args = referenceJob(fixture(name, all), out, "00:00:03");
    *(std::find(args.begin(), args.end(), "-ss") + 1) = "00:00:02";
    expectSuccess(zentrix(args));
    const std::vector<Picture> pics = decodePictures(out);
    ASSERT_EQ(pics.size(), 75u);
    EXPECT_EQ(pics.front().counter(), 50);
    EXPECT_EQ(pics.back().counter(), 124);
    EXPECT_NEAR(seconds(mediaInfo(out, "Video;%Duration%")), 3.0, Frame + 0.001);
    EXPECT_NEAR(seconds(mediaInfo(out, "Audio;%Duration%")), 3.0, Frame + 0.03);
    EXPECT_LE(worstSyncError(pics, decodeSound(out)), SyncLimit);
  }
  // Sound only, from a transport stream: the beep of second 2 opens it.
  const std::string mp3 = workPath("cut-sound.mp3");
  expectSuccess(zentrix({"-y", "-i", workPath("gop.ts"), "-ss", "00:00:02", "-t", "00:00:03", "-acodec", "libmp3lame",
                         "-ab", "128k", mp3}));
  const Sound sound = decodeSound(mp3);
  const std::vector<double> beeps = sound.onsets();
  ASSERT_EQ(beeps.size(), 3u);
  for (size_t i = 0; i < beeps.size(); ++i) EXPECT_NEAR(beeps[i] - sound.start, double(i), SyncLimit) << i;
}

// The sound encoders' start-up delays are accounted for in every output type.
TEST(ZentrixTiming, OutputContainersKeepSync) {
  const std::string source = fixture("marks.mp4", {"--duration", "4", "--beep"});
  for (const auto& [ext, vcodec, acodec] :
       {std::tuple{".wmv", "wmv2", "wmav2"}, std::tuple{".avi", "xvid", "libmp3lame"},
        std::tuple{".mp4", "mpeg4", "libfaac"}}) {
    SCOPED_TRACE(ext);
    const std::string out = workPath(std::string("marks-out") + ext);
    std::vector<std::string> args = referenceJob(source, out, "00:00:04");
    *(std::find(args.begin(), args.end(), "-vcodec") + 1) = vcodec;
    *(std::find(args.begin(), args.end(), "-acodec") + 1) = acodec;
    expectSuccess(zentrix(args));
    EXPECT_LE(worstSyncError(decodePictures(out), decodeSound(out)), SyncLimit);
  }
}
