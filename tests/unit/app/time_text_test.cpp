/*
 * Tests the conversion between "hh:mm:ss" text and whole seconds in both directions. Text without
 * two-digit fields in the expected places reads as zero rather than failing, and a fraction after
 * the seconds is dropped. On the way out, seconds past 99 hours widen the hour field and negative
 * seconds print as zero.
 */
#include "app/time_text.h"

#include <gtest/gtest.h>

namespace {

using kiru::SecondsToTimeText;
using kiru::TimeTextToSeconds;

TEST(TimeText, TextToSeconds) {
  const std::pair<const char*, int> cases[] = {{"01:02:03", 3723},
                                               {"", 0},
                                               {"00:01:02.50", 62},
                                               {"10:00:00", 36000},
                                               {"99:59:59", 359999},
                                               {"00:00:00", 0},
                                               {"23:59:59", 86399},
                                               // Only the digits count; the separators are not examined.
                                               {"01.02.03", 3723},
                                               // Not hh:mm:ss: 0 rather than a failure.
                                               {"1:02:03", 0},
                                               {"ab:cd:ef", 0},
                                               {"01:02", 0},
                                               {"N/A", 0},
                                               {"-1:00:00", 0},
                                               {"01:0x:03", 0},
                                               {"１２:00:00", 0}};
  for (const auto& [text, seconds] : cases) EXPECT_EQ(TimeTextToSeconds(QString::fromUtf8(text)), seconds) << text;
}

TEST(TimeText, SecondsToText) {
  // 360000 seconds is 100 hours, so the hour field grows to three digits rather than wrapping; -5
  // is clamped to all zeros.
  const std::pair<int, const char*> cases[] = {{0, "00:00:00"},      {59, "00:00:59"},      {60, "00:01:00"},
                                               {3723, "01:02:03"},   {86399, "23:59:59"},   {86400, "24:00:00"},
                                               {359999, "99:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SecondsToTimeText(seconds), text) << seconds;
}

// The round trip stops at 359999 seconds (99:59:59), the largest value whose text still has two
// hour digits, the only form the reading cases above accept.
TEST(TimeText, RoundTripBelowHundredHours) {
  for (int s : {0, 1, 61, 3599, 3600, 45296, 86399, 100000, 359999})
    EXPECT_EQ(TimeTextToSeconds(SecondsToTimeText(s)), s);
}

}  // namespace
