#include "edits/trim_rules.h"

#include <gtest/gtest.h>

namespace kiru::edits {
namespace {

TEST(TrimRules, TimesOfDay) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"00:00:00", 0},
      {"01:06:40", 4000},
      {"23:59:59", 86399},
      {"24:00:00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:60", std::nullopt},
      {"", std::nullopt},
      {"00:00:0", std::nullopt},
      {"00:00:000", std::nullopt},
      {"0a:00:00", std::nullopt},
      {"00-00-00", std::nullopt},
      {"00:01:30.25", std::nullopt},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(TimeOfDaySeconds(text), seconds) << text;
}

TEST(TrimRules, Acceptance) {
  using F = TrimField;
  struct Case {
    F changed;
    const char* start;
    const char* end;
    const char* duration;
    bool accepted;
  };
  const Case cases[] = {
      {F::Start, "00:00:10", "00:00:20", "00:01:00", true},
      {F::Start, "00:00:20", "00:00:20", "00:01:00", true},   // start = end
      {F::Start, "00:00:21", "00:00:20", "00:01:00", false},  // end before start
      {F::End, "00:00:21", "00:00:20", "00:01:00", false},
      {F::End, "00:00:10", "00:01:00", "00:01:00", true},  // end at the duration
      {F::End, "00:00:10", "00:01:01", "00:01:00", false},
      {F::Start, "00:00:10", "00:01:01", "00:01:00", true},  // only the changed field is held to the duration
      {F::Start, "24:00:00", "24:00:00", "99:00:00", false},
      {F::Start, "00:00:1", "00:00:20", "00:01:00", false},  // shortened by Delete
      {F::End, "00:00:00", "00:00:00", "--:--:--", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimTimesAccepted(c.changed, c.start, c.end, c.duration), c.accepted)
        << c.start << " " << c.end << " " << c.duration;
  }
}

TEST(TrimRules, TensDigitRepair) {
  EXPECT_EQ(TensDigitToRepair("00:70:00"), 3);
  EXPECT_EQ(TensDigitToRepair("00:50:90"), 6);
  EXPECT_EQ(TensDigitToRepair("00:60:60"), 3);  // minutes first, seconds on the next change
  EXPECT_EQ(TensDigitToRepair("00:59:59"), std::nullopt);
  EXPECT_EQ(TensDigitToRepair("00:0"), std::nullopt);
  EXPECT_EQ(TensDigitToRepair("00::0:00"), std::nullopt);  // not a digit: refused, not repaired
}

}  // namespace
}  // namespace kiru::edits
