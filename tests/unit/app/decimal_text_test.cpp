/*
 * Checks two integer helpers against tables of inputs. RoundHalfEven divides and rounds to the
 * nearest whole number, sending an exact half to the even neighbour. ReadDecimal accepts only
 * ASCII digits with blanks around them and gives no value for anything else.
 */
#include "app/decimal_text.h"

#include <gtest/gtest.h>

namespace kiru {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(5, 2), 2);      // 2.5
  EXPECT_EQ(RoundHalfEven(7, 2), 4);      // 3.5
  EXPECT_EQ(RoundHalfEven(640, 3), 213);  // 213.33
  EXPECT_EQ(RoundHalfEven(641, 3), 214);  // 213.67
  EXPECT_EQ(RoundHalfEven(-5, 2), -2);
  EXPECT_EQ(RoundHalfEven(-7, 2), -4);
  EXPECT_EQ(RoundHalfEven(-641, 3), -214);
  // A negative divisor makes the quotient negative: 9 / -2 is -4.5, and the even neighbour of that
  // half is -4, not -5.
  EXPECT_EQ(RoundHalfEven(9, -2), -4);  // -4.5
}

TEST(ReadDecimal, DigitsWithBlanksAroundOnly) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"640", 640},
      {" 480 ", 480},
      {"007", 7},
      {"999999999999999999", 999999999999999999},  // 18 digits
      {"1000000000000000000", std::nullopt},       // more digits than a 64-bit number always holds
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"3 2", std::nullopt},
      {"12.5", std::nullopt},
      {"\u0661\u0662", std::nullopt},  // Arabic-Indic digits are not read as numbers
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace kiru
