/*
 * Tests the reading of the converter's text output. ReadConvertOutput finds the progress seconds
 * between "time=" and the next "bitrate", and any word that ends the job. PercentText turns
 * progress and length into a rounded percent. ConvertOutputScanner takes chunks as they arrive,
 * joins text that a read has split, and keeps the latest progress value until Reset.
 */
#include "convert/convert_output.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace kiru::convert {
namespace {

struct ProgressCase {
  const char* text;
  std::optional<int64_t> seconds;
};

class ProgressTable : public testing::TestWithParam<ProgressCase> {};

// Only a value with exactly two decimals counts, and its whole seconds are kept: 3725.99 gives
// 3725. One decimal, a sign or a missing "bitrate" after it gives no value.
TEST_P(ProgressTable, ValueBetweenTimeAndBitrate) {
  const OutputReading r = ReadConvertOutput(QString::fromUtf8(GetParam().text));
  EXPECT_EQ(r.seconds, GetParam().seconds);
  EXPECT_EQ(r.end, JobEnd::None);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProgressTable,
    testing::Values(ProgressCase{"frame=  12 time=45.00 bitrate= 800.0kbits/s\r", 45},
                    ProgressCase{"time=12.34 bitrate=", 12}, ProgressCase{"time=5.00 bitrate=", 5},
                    ProgressCase{"time=3725.99 bitrate=1.0k", 3725}, ProgressCase{"time=   7.10 bitrate=", 7},
                    // The header's "bitrate" stands before the first "time=".
                    ProgressCase{"Duration: 00:01:30.00, start: 0.000000, bitrate: 900 kb/s\ntime=1.00 bitrate=",
                                 std::nullopt},
                    ProgressCase{"time=1.0 bitrate=", std::nullopt}, ProgressCase{"time=0.1 bitrate=", std::nullopt},
                    ProgressCase{"time=N/A.00 bitrate=", std::nullopt},
                    ProgressCase{"time=-1.00 bitrate=", std::nullopt}, ProgressCase{"time=12.34", std::nullopt},
                    ProgressCase{"bitrate= time=12.34", std::nullopt}, ProgressCase{"", std::nullopt}));

TEST(ReadConvertOutput, EndWords) {
  EXPECT_EQ(ReadConvertOutput("video:120kB audio:20kB global headers:0kB").end, JobEnd::Success);
  for (const char* word : {"Unknown", "Incorrect", "incorrect", "no file", "Unable", "Could not", "Error"}) {
    EXPECT_EQ(ReadConvertOutput(QString("x ") + word + " y").end, JobEnd::Failure) << word;
    // Failure wins over success in the same text.
    EXPECT_EQ(ReadConvertOutput(QString("global ") + word).end, JobEnd::Failure) << word;
  }
  // Letter case counts.
  EXPECT_EQ(ReadConvertOutput("GLOBAL error unable could not No File").end, JobEnd::None);
  // Progress is still read from a text that also ends the job.
  const OutputReading r = ReadConvertOutput("time=89.96 bitrate= 1k\nglobal headers");
  EXPECT_EQ(r.seconds, 89);
  EXPECT_EQ(r.end, JobEnd::Success);
}

TEST(PercentText, RoundedHalfToEven) {
  EXPECT_EQ(PercentText(45, 90), "50%");
  EXPECT_EQ(PercentText(91, 90), "101%");  // 101.1
  EXPECT_EQ(PercentText(1, 8), "12%");     // 12.5
  EXPECT_EQ(PercentText(3, 8), "38%");     // 37.5
  EXPECT_EQ(PercentText(2, 3), "67%");
  EXPECT_EQ(PercentText(0, 90), "0%");
  EXPECT_EQ(PercentText(12, 0), "0%");  // a job without length
  // 3000000000 does not fit a 32-bit int, and the percent is not capped, unlike BatchFraction.
  EXPECT_EQ(PercentText(3000000000, 1), "300000000000%");
}

TEST(ConvertOutputScanner, WordsAndValuesCutByAReadAreSeenWhole) {
  ConvertOutputScanner s;
  // The trailing "time=2" is held back; the next chunk completes it to "time=21.50", so the
  // reading is 21, not 2.
  EXPECT_EQ(s.Feed("time=1.00 bitrate=1k\rtime=2").seconds, 1);
  OutputReading r = s.Feed("1.50 bitrate=1k\r");
  EXPECT_EQ(r.seconds, 21);
  EXPECT_EQ(s.Feed("video:1kB glo").end, JobEnd::None);
  EXPECT_EQ(s.Feed("bal headers\n").end, JobEnd::Success);

  s.Reset();
  EXPECT_EQ(s.Feed("Could").end, JobEnd::None);
  EXPECT_EQ(s.Feed(" not open the output\n").end, JobEnd::Failure);

  // A finished line is not looked at again.
  s.Reset();
  EXPECT_EQ(s.Feed("time=3.00 bitrate=1k\n").seconds, 3);
  // Once a line ends with a newline it is dropped, so a later line without progress reports no
  // seconds instead of repeating 3.
  EXPECT_EQ(s.Feed("frame=9\n").seconds, std::nullopt);

  // Reset forgets the unfinished line of the job before.
  s.Reset();
  // Left in place, "Err" would join "or" to form "Error"; Reset discards it, so the job ends
  // neither way.
  s.Feed("Err");
  s.Reset();
  EXPECT_EQ(s.Feed("or").end, JobEnd::None);
}

// How far a run got: the latest complete progress value, decimals and all,
// kept across reads until the next job.
TEST(ConvertOutputScanner, LastProgressValueWithItsDecimals) {
  ConvertOutputScanner s;
  EXPECT_EQ(s.lastSeconds(), std::nullopt);
  // lastSeconds keeps the decimals (2.96), while seconds drops them; the trailing "time=3" is
  // unfinished and not counted yet.
  EXPECT_EQ(s.Feed("time=1.00 bitrate=1k\rtime=2.96 bitrate=1k\rtime=3").lastSeconds, 2.96);
  EXPECT_EQ(s.lastSeconds(), 2.96);
  EXPECT_EQ(s.Feed(".04 bitrate=1k\r").lastSeconds, 3.04);
  EXPECT_EQ(s.Feed("video:1kB global headers\n").end, JobEnd::Success);
  EXPECT_EQ(s.lastSeconds(), 3.04);
  s.Reset();
  EXPECT_EQ(s.lastSeconds(), std::nullopt);
}

TEST(ConvertOutputScanner, ALineThatNeverEndsStaysBounded) {
  ConvertOutputScanner s;
  // 2000 chunks of 100 characters with no line end form one 200000-character line, and a word fed
  // after them must still be found.
  for (int i = 0; i < 2000; ++i) {
    s.Feed(QString(100, 'x'));
  }
  EXPECT_EQ(s.Feed("Error").end, JobEnd::Failure);
}

}  // namespace
}  // namespace kiru::convert
