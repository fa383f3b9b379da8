// The encoder tool's reading of its command line: the words the main window
// builds, in its order, with its units.
#include "tools/zentrix/request.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace kiru::zentrix;

namespace {

// Splits on whitespace only, so runs of blanks collapse and quoting is not understood; the test
// lines use paths without blanks.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

// The line carries -y twice, a size written with a star, and an -aspect option, and all of these
// must parse.
TEST(Request, TheMainWindowsConversionLine) {
  // The reference job as the main window writes it (blanks collapse when split).
  const Request r = parseRequest(
      words("-y -i in.avi  -ss  00:00:05  -t  00:01:30 -vcodec libx264  -y  -b 1200k  -r  29.97  -acodec  libfaac"
            "  -ac  2  -ar  44100 -ab 128k  -qscale 6 -threads 3  -padtop 14  -padbottom 14  -s 320*214"
            "  -aspect  320:214  -croptop  10  -cropleft  4  -cropright  6  -cropbottom  8   -vol  150   out.mp4"));
  EXPECT_EQ(r.input, "in.avi");
  EXPECT_EQ(r.output, "out.mp4");
  EXPECT_TRUE(r.overwrite);
  // -ss 00:00:05 gives 5 seconds, and -t 00:01:30 gives 1 × 60 + 30 = 90.
  EXPECT_DOUBLE_EQ(r.start, 5);
  ASSERT_TRUE(r.length);
  EXPECT_DOUBLE_EQ(*r.length, 90);
  EXPECT_EQ(r.videoCodec, "libx264");
  // -b 1200k and -ab 128k are held as plain kilobits per second.
  EXPECT_EQ(r.videoKbps, 1200);
  EXPECT_EQ(r.frameRate, (std::pair{30000, 1001}));
  EXPECT_EQ(r.audioCodec, "libfaac");
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.sampleRate, 44100);
  EXPECT_EQ(r.audioKbps, 128);
  EXPECT_EQ(r.qscale, 6);
  EXPECT_EQ(r.threads, 3);
  ASSERT_TRUE(r.size);
  EXPECT_EQ(r.size->width, 320);
  EXPECT_EQ(r.size->height, 214);
  EXPECT_EQ(r.pad.top, 14);
  EXPECT_EQ(r.pad.bottom, 14);
  EXPECT_EQ(r.crop.top, 10);
  EXPECT_EQ(r.crop.left, 4);
  EXPECT_EQ(r.crop.right, 6);
  EXPECT_EQ(r.crop.bottom, 8);
  EXPECT_EQ(r.volume, 150);
}

TEST(Request, ProbeAndSnapshotLines) {
  // The probe line's short -t must keep its fraction, and its absolute output path must come
  // through whole.
  const Request probe = parseRequest({"-y", "-i", "a b.avi", "-t", "0.001", "/app/inadd.wmv"});
  EXPECT_DOUBLE_EQ(*probe.length, 0.001);
  EXPECT_EQ(probe.output, "/app/inadd.wmv");
  // The snapshot line has no -y, so overwrite stays false, and an -ss given after -t still sets
  // the start.
  const Request shot = parseRequest({"-i", "a.avi", "-f", "image2", "-t", "0.0001", "-ss", "37", "a.avi-37.bmp"});
  EXPECT_FALSE(shot.overwrite);
  EXPECT_EQ(shot.format, "image2");
  EXPECT_DOUBLE_EQ(shot.start, 37);
}

TEST(Request, UnitsAndOddFields) {
  // A rate field holding only its unit gives "-b k": the codec's default.
  EXPECT_EQ(parseRequest({"-i", "a", "-b", "k", "o.mp4"}).videoKbps, 0);
  // Both x and * separate the width from the height.
  EXPECT_EQ(parseRequest({"-i", "a", "-s", "640x480", "o.mp4"}).size->width, 640);
  // An unknown length ("--:--:--") converts to the end.
  EXPECT_FALSE(parseRequest({"-i", "a", "-t", "--:--:--", "o.mp4"}).length);
}

TEST(Request, RefusesWhatItCannotFollow) {
  // Each line must be refused with BadRequest; -vol 401 and -1 sit just outside the accepted range
  // of 0 to 400.
  const std::vector<std::vector<std::string>> bad = {
      {"-i", "a"},                          // no output
      {"o.mp4"},                            // no input
      {"-i", "a", "x.mp4", "y.mp4"},        // two outputs
      {"-i", "a", "-vol", "401", "o.mp4"},  // volume out of range
      {"-i", "a", "-vol", "-1", "o.mp4"},
      {"-i", "a", "-s", "320", "o.mp4"},  // size without separator
      {"-i", "a", "-ss", "1:xx", "o.mp4"},
      {"-i", "a", "-r", "0", "o.mp4"},
      {"-i", "a", "-frobnicate", "1", "o.mp4"},  // unknown option
      {"-i", "a", "o.mp4", "-t"},                // option without value
  };
  // The argument count tells the failing case apart in the report.
  for (const auto& args : bad) EXPECT_THROW(parseRequest(args), BadRequest) << args.size();
}

TEST(TimeText, FormsAndFormatting) {
  // 01:02:03 is 3600 + 120 + 3 = 3723. A fraction after the seconds and bare seconds are read too,
  // while four fields or an empty text give no value.
  EXPECT_DOUBLE_EQ(*parseTimeText("01:02:03"), 3723);
  EXPECT_DOUBLE_EQ(*parseTimeText("00:00:01.50"), 1.5);
  EXPECT_DOUBLE_EQ(*parseTimeText("12.25"), 12.25);
  EXPECT_FALSE(parseTimeText("1:2:3:4"));
  EXPECT_FALSE(parseTimeText(""));
  // Formatting rounds to hundredths (83.456 becomes 23.46 s), lets hours pass 24, and shows a
  // negative time as zero.
  EXPECT_EQ(formatDuration(83.456), "00:01:23.46");
  EXPECT_EQ(formatDuration(3600 * 25 + 0.004), "25:00:00.00");
  EXPECT_EQ(formatDuration(-1), "00:00:00.00");
}

TEST(FrameRate, NamedRates) {
  // Named rates map to exact fractions: 23.97 to 24000/1001, and 12.5 to 25/2 in lowest terms. A
  // written fraction passes through unchanged.
  EXPECT_EQ(parseFrameRate("23.97"), (std::pair{24000, 1001}));
  EXPECT_EQ(parseFrameRate("29.97"), (std::pair{30000, 1001}));
  EXPECT_EQ(parseFrameRate("25"), (std::pair{25, 1}));
  EXPECT_EQ(parseFrameRate("12.5"), (std::pair{25, 2}));
  EXPECT_EQ(parseFrameRate("30000/1001"), (std::pair{30000, 1001}));
  EXPECT_FALSE(parseFrameRate("fast"));
}

TEST(Request, SideWaysPadsAndOptionsAnywhereBeforeOrAfterTheOutput) {
  // The output word may come first, with options after it; pads that are not given stay 0.
  const Request r = parseRequest({"out.avi", "-padleft", "80", "-i", "a", "-padright", "82", "-f", "avi"});
  EXPECT_EQ(r.pad.left, 80);
  EXPECT_EQ(r.pad.right, 82);
  EXPECT_EQ(r.pad.top, 0);
  EXPECT_EQ(r.format, "avi");
  EXPECT_EQ(r.output, "out.avi");
}

// The first line of the reason is what the main window shows for a failed
// job, so each kind of value names its fault and the option.
TEST(Request, NamesTheFaultAndTheOption) {
  // Each bad value must produce exactly this message. The numbers sit one step past the accepted
  // ends in RangeEndsAreAccepted, such as -ac 9 against 8 and -padright 4097 against 4096.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-i", "a", "-ac", "9", "o"}, "Incorrect value of option -ac"},
      {{"-i", "a", "-qscale", "0", "o"}, "Incorrect value of option -qscale"},
      {{"-i", "a", "-padright", "4097", "o"}, "Incorrect value of option -padright"},
      {{"-i", "a", "-cropleft", "x", "o"}, "Incorrect value of option -cropleft"},
      {{"-i", "a", "-t", "soon", "o"}, "Incorrect time value of option -t"},
      {{"-i", "a", "-ab", "200001k", "o"}, "Incorrect bit rate of option -ab"},
      {{"-i", "a", "-b", "fast", "o"}, "Incorrect bit rate of option -b"},
      {{"-i", "a", "-s", "8193x480", "o"}, "Incorrect frame size of option -s"},
      {{"-i", "a", "-s", "0*480", "o"}, "Incorrect frame size of option -s"},
      {{"-i", "a", "-r", "241", "o"}, "Incorrect frame rate of option -r"},
      {{"-i", "a", "-aspect", "16:0", "o"}, "Incorrect value of option -aspect"},
      {{"-i", "a", "-aspect", "16", "o"}, "Incorrect value of option -aspect"},
      {{"-i", "a", "-x", "1", "o"}, "Unknown option -x"},
      {{"-i", "a", "o", "-frobnicate"}, "Incorrect command line: an option has no value"},
      {{"-y", "o"}, "no file given to read (option -i)"},
  };
  for (const auto& c : cases) {
    try {
      parseRequest(c.args);
      // Reached only when parsing returned instead of throwing.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const BadRequest& bad) {
      EXPECT_EQ(bad.message, c.message);
    }
  }
}

TEST(Request, RangeEndsAreAccepted) {
  // The lowest accepted values: -r 0.01 becomes 1/100, and both a 1x1 size and -b 0k pass.
  const Request low = parseRequest({"-i", "a", "-ac", "1", "-ar", "8000", "-qscale", "1", "-threads", "0", "-vol", "0",
                                    "-s", "1x1", "-r", "0.01", "-b", "0k", "o"});
  EXPECT_EQ(low.channels, 1);
  EXPECT_EQ(low.volume, 0);
  EXPECT_EQ(low.size->width, 1);
  EXPECT_EQ(low.frameRate, (std::pair{1, 100}));
  // The highest accepted values; 200000k arrives as 200000 kbps.
  const Request high = parseRequest(
      {"-i", "a",         "-ac", "8",   "-ar", "192000",  "-qscale", "31",   "-threads",   "16",   "-vol", "400",
       "-s", "8192x8192", "-r",  "240", "-ab", "200000k", "-padtop", "4096", "-cropright", "8192", "o"});
  EXPECT_EQ(high.sampleRate, 192000);
  EXPECT_EQ(high.threads, 16);
  EXPECT_EQ(high.size->height, 8192);
  EXPECT_EQ(high.frameRate, (std::pair{240, 1}));
  EXPECT_EQ(high.audioKbps, 200000);
  EXPECT_EQ(high.pad.top, 4096);
  EXPECT_EQ(high.crop.right, 8192);
}
