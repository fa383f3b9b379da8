// main() of every GoogleTest program. When every test that ran passed but
// some were skipped it says so in one line, which ctest's skip pattern looks
// for: a program that skipped tests counts as skipped, and one that failed
// still fails (a pattern on gtest's own "[  SKIPPED ]" lines would also
// match beside a failure and hide it).
#include <gtest/gtest.h>
#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (result == 0 && unit.skipped_test_count() > 0) {
    std::printf("KIRU: passed, %d skipped\n", unit.skipped_test_count());
  }
  return result;
}
