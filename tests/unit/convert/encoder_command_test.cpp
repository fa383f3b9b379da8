/*
 * Tests the encoder command built from a job record, along with the length option and the
 * early-end check that go with it. Every test starts from ExampleJob, changes a few fields, and
 * runs EncoderCommandFor with a predicate that says which output paths are taken, then compares
 * the exact command text, including its doubled spaces. The parameterised suite takes the
 * example's own command as its baseline and states each case as text edits to it. Further tests
 * split the command into words with platform::SplitCommandLine, and check that EncoderCommandFor
 * rewrites VideoSize and OutputPath in the record it is given.
 */
#include "convert/encoder_command.h"

#include <gtest/gtest.h>
#include <QSet>

#include "platform/command_line.h"
#include "qstring_printer.h"

namespace kiru::convert {
namespace {

// The job of the worked example: every field at a plain value.
jobs::TStartRecord ExampleJob() {
  jobs::TStartRecord job;
  job.SourcePath = "/in/a.avi";
  job.StartTime = "00:00:00";
  job.ClipLength = "00:01:30.25";
  job.VideoCodec = "mpeg4";
  job.VideoBitRate = "1200 kbps";
  job.FrameRate = "Auto";
  job.AudioCodec = "aac";
  job.Channels = "2 Channels Stereo";
  job.SampleRate = "44100 Hz";
  job.AudioBitRate = "128 kbps";
  job.VideoSize = "320*240";
  job.ZoomMode = 0;
  job.Volume = 100;
  job.OutputExt = ".mp4";
  job.OutputPath = "/out/a.mp4";
  job.SourceWidth = 720;
  job.SourceHeight = 480;
  return job;
}

// Reports every path as free, so the output keeps the job's own OutputPath and the command ends
// with it.
const output::TakenFn NothingExists = [](const QString&) { return false; };

// Takes the job by value because EncoderCommandFor writes back into the record (VideoSize,
// OutputPath), as the last tests show; a copy keeps each caller's job as it was.
QString Command(jobs::TStartRecord job) { return EncoderCommandFor(job, NothingExists).text; }

TEST(EncoderCommand, WorkedExamplePieceByPiece) {
  // Each field appears already reduced: "00:01:30.25" becomes "00:01:30" (SourceDuration is unset
  // here), "1200 kbps" becomes "1200" plus "k", "2 Channels Stereo" becomes "2", and "44100 Hz"
  // becomes "44100". The exact spacing matters, because the piece cases below find and replace
  // these substrings.
  const QString expected = QString("zentrix") + " " + "kdv" + " -y -i " + "\"" + "/in/a.avi" + "\"" + "  -ss  " +
                           "00:00:00" + "  -t  " + "00:01:30" + "  -vcodec  " + "mpeg4" + "  -b " + "1200" + "k" +
                           "  -acodec  " + "aac" + "  -ac  " + "2" + "  -ar  " + "44100" + " -ab " + "128" +
                           "k  -qscale 6" + " -threads 3" + "  -s " + "320*240" + "   -vol  " + "100" + "   " + "\"" +
                           "/out/a.mp4" + "\"";
  EXPECT_EQ(Command(ExampleJob()), expected);
}

// Fields changed from the example, and the edits that turn the example's
// command into the expected one: each replaces the first `from` by `to`.
struct PieceCase {
  const char* name;
  // Applied to a fresh ExampleJob, so each case states only what it changes.
  std::function<void(jobs::TStartRecord&)> change;
  // Applied in order, each to the first match in the text as already edited; an empty list means
  // the command must come out identical to the example's.
  std::vector<std::pair<const char*, const char*>> edits;
};

// Lets gtest print the case's name instead of dumping the struct's bytes.
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class EncoderCommandPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(EncoderCommandPieces, ReplaceExamplePieces) {
  const PieceCase& c = GetParam();
  jobs::TStartRecord job = ExampleJob();
  c.change(job);
  QString expected = Command(ExampleJob());
  for (const auto& [from, to] : c.edits) {
    // If a `from` is missing, ASSERT_GE ends the case, so a stale edit fails instead of passing
    // without effect.
    const qsizetype at = expected.indexOf(QString::fromUtf8(from));
    ASSERT_GE(at, 0) << from;
    // strlen counts UTF-8 bytes; every edit here is ASCII, so that equals the QString length.
    expected.replace(at, qsizetype(strlen(from)), QString::fromUtf8(to));
  }
  EXPECT_EQ(Command(job), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EncoderCommandPieces,
    testing::Values(
        PieceCase{"h264", [](auto& j) { j.VideoCodec = "h264"; }, {{"  -vcodec  mpeg4", " -vcodec libx264  -y"}}},
        PieceCase{"wmv2",
                  [](auto& j) { j.VideoCodec = "wmv2"; },
                  {{"  -vcodec  mpeg4", "  -vcodec  wmv2"}, {" -threads 3", ""}}},
        PieceCase{"xvid",
                  [](auto& j) { j.VideoCodec = "xvid"; },
                  {{"  -vcodec  mpeg4", "  -vcodec  xvid"}, {"  -s 320*240", "  -s 320*240  -aspect  320:240"}}},
        PieceCase{"wma", [](auto& j) { j.AudioCodec = "wma"; }, {{"  -acodec  aac", " -acodec  wmav2"}}},
        PieceCase{"justKbps", [](auto& j) { j.VideoBitRate = "kbps"; }, {{"  -b 1200k", "  -b k"}}},
        PieceCase{"noVideoUnit", [](auto& j) { j.VideoBitRate = "1200"; }, {{"  -b 1200k", ""}}},
        PieceCase{"noAudioUnit", [](auto& j) { j.AudioBitRate = "128"; }, {{" -ab 128k  -qscale 6", ""}}},
        PieceCase{"frameRate", [](auto& j) { j.FrameRate = "29.97"; }, {{"  -acodec", "  -r  29.97  -acodec"}}},
        // An empty or blank rate or channel count leaves its option out.
        PieceCase{"emptyFrameRate", [](auto& j) { j.FrameRate = ""; }, {}},
        PieceCase{"blankFrameRate", [](auto& j) { j.FrameRate = "  "; }, {}},
        PieceCase{"emptyChannels", [](auto& j) { j.Channels = ""; }, {{"  -ac  2", ""}}},
        PieceCase{"blankChannels", [](auto& j) { j.Channels = " 2"; }, {{"  -ac  2", ""}}},
        PieceCase{"mono", [](auto& j) { j.Channels = "1 Channel Mono"; }, {{"  -ac  2", "  -ac  1"}}},
        PieceCase{"noHz", [](auto& j) { j.SampleRate = "44100"; }, {{"  -ar  44100", ""}}},
        PieceCase{"justHz", [](auto& j) { j.SampleRate = " Hz"; }, {{"  -ar  44100", ""}}},
        PieceCase{"xSize", [](auto& j) { j.VideoSize = "320x240"; }, {{"  -s 320*240", ""}}},
        PieceCase{"autoSize", [](auto& j) { j.VideoSize = "Auto"; }, {{"  -s 320*240", ""}}},
        PieceCase{"keep720x480",
                  [](auto& j) { j.ZoomMode = 1; },
                  {{"  -s 320*240", "  -padtop 14  -padbottom 14  -s 320*212"}}},
        PieceCase{"keep1080",
                  [](auto& j) {
                    // Keep-original mode from 16:9: 320 × 1080 / 1920 = 180 rows, so the 240-row
                    // frame gets even pads of 30 above and below.
                    j.ZoomMode = 1;
                    j.SourceWidth = 1920;
                    j.SourceHeight = 1080;
                  },
                  {{"  -s 320*240", "  -padtop 30  -padbottom 30  -s 320*180"}}},
        PieceCase{"keep640x480",
                  [](auto& j) {
                    // A 640x480 source has the frame's own 4:3 shape, so no pads are added and the
                    // size is unchanged.
                    j.ZoomMode = 1;
                    j.SourceWidth = 640;
                  },
                  {{"  -s 320*240", "  -s 320*240"}}},
        PieceCase{"wide480x320",
                  [](auto& j) {
                    // Mode 2 fits a 16:9 picture: 480 × 9 / 16 = 270 rows would need odd pads of
                    // 25, so 272 is used, with pads of 24.
                    j.ZoomMode = 2;
                    j.VideoSize = "480*320";
                  },
                  {{"  -s 320*240", "  -padtop 24  -padbottom 24  -s 480*272"}}},
        PieceCase{"wide320x240",
                  [](auto& j) { j.ZoomMode = 2; },
                  {{"  -s 320*240", "  -padtop 30  -padbottom 30  -s 320*180"}}},
        PieceCase{"four640x360",
                  [](auto& j) {
                    // Mode 3 fits 4:3 by width here: 360 × 4 / 3 = 480 columns, leaving pads of 80
                    // to the left and right of the 640-wide frame.
                    j.ZoomMode = 3;
                    j.VideoSize = "640*360";
                  },
                  {{"  -s 320*240", "  -padleft 80  -padright 80  -s 480*360"}}},
        PieceCase{"four320x240", [](auto& j) { j.ZoomMode = 3; }, {{"  -s 320*240", "  -s 320*240"}}},
        PieceCase{"crops",
                  [](auto& j) {
                    // The crop options land just before the volume option in the order top, left,
                    // right, bottom; a crop that is not set is left out, as oneCrop shows.
                    j.CropTop = "8";
                    j.CropLeft = "4";
                    j.CropRight = "2";
                    j.CropBottom = "6";
                  },
                  {{"   -vol", "  -croptop  8  -cropleft  4  -cropright  2  -cropbottom  6   -vol"}}},
        PieceCase{"oneCrop", [](auto& j) { j.CropBottom = "16"; }, {{"   -vol", "  -cropbottom  16   -vol"}}},
        PieceCase{"volume", [](auto& j) { j.Volume = 250; }, {{"-vol  100", "-vol  250"}}},
        PieceCase{"trim",
                  [](auto& j) {
                    // Start and length pass through as typed, because this length is shorter than
                    // the whole source.
                    j.StartTime = "00:00:05";
                    j.ClipLength = "00:00:10";
                  },
                  {{"-ss  00:00:00  -t  00:01:30", "-ss  00:00:05  -t  00:00:10"}}},
        PieceCase{"quotedPath",
                  [](auto& j) { j.SourcePath = "/in/say \"hi\".avi"; },
                  {{"\"/in/a.avi\"", "\"/in/say \\\"hi\\\".avi\""}}},
        PieceCase{"quoteInValue", [](auto& j) { j.AudioCodec = "aac\" x"; }, {{"  -acodec  aac", "  -acodec  aac x"}}}),
    [](const testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

// A job never trimmed asks for its whole source, so the fraction after the
// last whole second is not lost; a trimmed length goes through as chosen.
TEST(EncoderCommand, LengthOfUntrimmedAndTrimmedJobs) {
  struct Case {
    const char* start;
    const char* length;
    const char* duration;
    const char* option;
  };
  // An untrimmed length (start zero, length equal to the duration to the whole second) becomes the
  // next whole second above its whole seconds. For example, 00:00:08.36 gives 00:00:09, and
  // 00:59:59.90 gives 01:00:00, carrying into the hour. A trimmed length goes through unchanged:
  // starting at 2 s, 6 s of 8.36 gives 00:00:06.
  const Case cases[] = {
      {"00:00:00", "00:00:08.36", "00:00:08.36", "00:00:09"},  // a new job
      {"00:00:00", "00:00:08", "00:00:08.36", "00:00:09"},     // OK in the trim dialog without a change
      {"00:00:00", "00:01:30.00", "00:01:30.00", "00:01:31"},  // whole seconds: one more is still "to the end"
      {"00:00:00", "00:59:59.90", "00:59:59.90", "01:00:00"},
      {"00:00:00", "00:00:00.40", "00:00:00.40", "00:00:01"},  // shorter than a second
      {"00:00:00", "00:00:00", "00:00:00", "00:00:01"},        // as the list shows one
      {"00:00:00", "00:00:05", "00:00:08.36", "00:00:05"},     // trimmed end
      {"00:00:02", "00:00:06", "00:00:08.36", "00:00:06"},     // trimmed start
      {"00:00:00", "--:--:--", "--:--:--", "--:--:--"},        // unknown length: left to the encoder
  };
  for (const Case& c : cases) {
    jobs::TStartRecord job = ExampleJob();
    job.StartTime = c.start;
    job.ClipLength = c.length;
    // ExampleJob leaves SourceDuration unset; it is set here so the untrimmed case can be
    // recognised.
    job.SourceDuration = c.duration;
    EXPECT_EQ(LengthOption(job), c.option) << c.start << " " << c.length << " " << c.duration;
    // Checks that the same text lands in the command, between -t and -vcodec.
    EXPECT_TRUE(Command(job).contains(QStringLiteral("  -t  ") + c.option + "  -vcodec")) << c.length;
  }
}

// A finished job whose output falls more than a second short of what the
// source's stated length allowed names the second where the source ended.
TEST(EncoderCommand, EarlySourceEnd) {
  struct Case {
    const char* start;
    const char* length;
    const char* duration;
    double encoded;
    std::optional<int> end;
  };
  // The result is the start plus the encoded seconds rounded to the nearest second, and only when
  // the output falls more than a second short of what was allowed. For example, starting at 2 s
  // with 5 s asked and 1.0 s encoded gives 3, while 9.0 of 10 is exactly a second short and gives
  // nothing.
  const Case cases[] = {
      {"00:00:00", "00:00:10", "00:00:10", 3.0, 3},  // a cut file: 10 s stated, 3 s held
      {"00:00:00", "00:00:10", "00:00:10", 2.96, 3},
      {"00:00:00", "00:00:10", "00:00:10", 8.4, 8},
      {"00:00:00", "00:00:10", "00:00:10", 9.96, std::nullopt},  // the last frame ends a little early
      {"00:00:00", "00:00:10", "00:00:10", 9.0, std::nullopt},   // within the second of slack
      {"00:00:00", "00:00:10", "00:00:10", 10.48, std::nullopt},
      {"00:00:02", "00:00:05", "00:00:10", 5.0, std::nullopt},  // trimmed: as long as asked
      {"00:00:02", "00:00:05", "00:00:10", 1.0, 3},
      {"00:00:04", "00:00:06", "00:00:10", 6.0, std::nullopt},
      {"00:00:00", "00:00:00", "00:00:00", 0.5, std::nullopt},  // under a second
      {"00:00:00", "--:--:--", "--:--:--", 1.0, std::nullopt},  // length unknown
  };
  for (const Case& c : cases) {
    jobs::TStartRecord job = ExampleJob();
    job.StartTime = c.start;
    job.ClipLength = c.length;
    job.SourceDuration = c.duration;
    EXPECT_EQ(EarlySourceEnd(job, c.encoded), c.end) << c.start << " " << c.length << " " << c.encoded;
  }
}

TEST(EncoderCommand, XvidAspectFollowsTheFrame) {
  jobs::TStartRecord job = ExampleJob();
  job.VideoCodec = "xvid";
  // The aspect option follows the size option and repeats the frame's sides.
  EXPECT_TRUE(Command(job).contains("  -s 320*240  -aspect  320:240   -vol"));
  job.ZoomMode = 1;
  // Padding shrinks the picture to 320*212, and the aspect option follows the picture, not the
  // frame.
  EXPECT_TRUE(Command(job).contains("  -s 320*212  -aspect  320:212   -vol"));
  job.VideoSize = "320x240";
  job.ZoomMode = 0;
  // An "x" size passes no size option but still yields an aspect, placed after the threads option.
  EXPECT_TRUE(Command(job).contains(" -threads 3  -aspect  320:240   -vol"));
  job.VideoSize = "big*240";
  // A side that is not a number gives no aspect option at all.
  EXPECT_TRUE(Command(job).contains(" -threads 3   -vol"));
}

TEST(EncoderCommand, TypedSizesNeverAddOrSplitOptions) {
  jobs::TStartRecord job = ExampleJob();
  // Splits the command as a shell would, so an unquoted blank in a size would show up as an extra
  // word.
  const QStringList plain = platform::SplitCommandLine(Command(job));
  ASSERT_EQ(plain.count("-s"), 1);
  EXPECT_EQ(plain[plain.indexOf("-s") + 1], "320*240");
  for (const char* size : {"320 * 240", "320*240 -vol", "320*2-40", " 320*240", "32 0*240", "320*\\"}) {
    SCOPED_TRACE(size);
    for (int mode = 0; mode < 4; ++mode) {
      job.VideoSize = size;
      job.ZoomMode = mode;
      QStringList words = platform::SplitCommandLine(Command(job));
      // Each rejected size removes exactly "-s" and its value, in every zoom mode, and never adds
      // or splits words.
      EXPECT_EQ(words.size(), plain.size() - 2);
      EXPECT_FALSE(words.contains("-s"));
      EXPECT_EQ(words.count("-vol"), 1);
    }
  }
}

TEST(EncoderCommand, SizeWithoutSeparatorStaysAsTheSourceSize) {
  jobs::TStartRecord job = ExampleJob();
  job.VideoSize = "Auto";
  EncoderCommandFor(job, NothingExists);
  // "Auto" has no separator, so it is replaced in the record by the source's sides, written as
  // WxH.
  EXPECT_EQ(job.VideoSize.text(), "720x480");
  job.VideoSize = "Auto";
  // "123456x654321" is 13 characters, and the record keeps the first ten.
  job.SourceWidth = 123456;
  job.SourceHeight = 654321;
  EncoderCommandFor(job, NothingExists);
  EXPECT_EQ(job.VideoSize.text(), "123456x654");  // cut to the field
}

TEST(EncoderCommand, OutputTakesTheFirstFreeName) {
  const QSet<QString> files = {"/out/a.mp4", "/out/a-1.mp4"};
  jobs::TStartRecord job = ExampleJob();
  const EncoderCommand c = EncoderCommandFor(job, [&](const QString& p) { return files.contains(p); });
  // a.mp4 is taken and so is a-1.mp4, so a further suffix is added to that candidate: two renames,
  // ending at a-1-1.mp4.
  EXPECT_EQ(c.renames, 2);
  EXPECT_EQ(job.OutputPath.text(), "/out/a-1-1.mp4");
  EXPECT_TRUE(c.text.endsWith("   -vol  100   \"/out/a-1-1.mp4\""));

  // No free name left within the field: no command, the job unchanged.
  job = ExampleJob();
  // With every candidate taken and the name this long, no free name fits in the field.
  job.OutputPath = "/out/" + QString(250, 'n');
  const EncoderCommand none = EncoderCommandFor(job, [](const QString&) { return true; });
  EXPECT_TRUE(none.text.isEmpty());
  EXPECT_EQ(job.OutputPath.text(), "/out/" + QString(250, 'n'));
}

}  // namespace
}  // namespace kiru::convert
