// Clock readings sampled across a large transport stream: whether they can
// come from one clock, or the file holds parts joined end to end.
#include "tools/zentrix/clock_splice.h"

#include <gtest/gtest.h>

using namespace kiru::zentrix;

TEST(ClockSamples, JumpsShowAgainstTheFilesOwnPace) {
  constexpr int64_t MiB = 1 << 20;
  struct Case {
    const char* name;
    std::vector<ClockSample> samples;
    bool continuous;
  };
  const Case cases[] = {
      {"steady", {{0, 1.4}, {4 * MiB, 7.4}, {8 * MiB, 13.4}, {12 * MiB, 19.4}}, true},
      {"busy scene at thrice the rate", {{0, 1.4}, {4 * MiB, 7.4}, {8 * MiB, 9.4}, {12 * MiB, 15.4}}, true},
      {"quiet scene at a third of the rate", {{0, 1.4}, {4 * MiB, 7.4}, {8 * MiB, 25.4}, {12 * MiB, 31.4}}, true},
      {"restarted clock", {{0, 1.4}, {4 * MiB, 7.4}, {8 * MiB, 3.4}, {12 * MiB, 9.4}}, false},
      {"an hour ahead", {{0, 1.4}, {4 * MiB, 7.4}, {8 * MiB, 3613.4}, {12 * MiB, 3619.4}}, false},
      {"a short last part", {{0, 1.4}, {4 * MiB, 7.4}, {8 * MiB, 13.4}, {8 * MiB + (512 << 10), 2.0}}, false},
      {"one reading", {{0, 1.4}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clockLooksContinuous(c.samples), c.continuous);
  }
}
