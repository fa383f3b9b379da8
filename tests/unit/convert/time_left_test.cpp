#include "convert/time_left.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

#include "convert/convert_output.h"
#include "qstring_printer.h"

namespace kiru::convert {
namespace {

// A recorded run: the encoder's progress lines as they arrive (twice a
// second while it writes), read the way the batch reads them, and the
// batch's 100 ms look at what is left.
class Recorded {
 public:
  Recorded(TimeLeftEstimator& estimator, double length) : estimator_(estimator), length_(length) {
    estimator_.startJob(length, nowMs_);
  }

  // Advances the wall clock by `seconds`, the encoder moving at `pace`
  // (0: stalled, saying nothing); `look` sees every estimate made.
  void go(double seconds, double pace, const std::function<void(double now, std::optional<double>)>& look = {}) {
    const std::int64_t end = nowMs_ + static_cast<std::int64_t>(seconds * 1000);
    while (nowMs_ < end) {
      nowMs_ += 100;
      encoded_ += pace * 0.1;
      if (pace > 0 && nowMs_ % 500 == 0) {
        const QString line = QStringLiteral("frame=  12 size=  100kB time=%1 bitrate= 800.0kbits/s\r")
                                 .arg(std::min(encoded_, length_), 0, 'f', 2);
        scanner_.Feed(line);
        if (scanner_.lastSeconds()) estimator_.feed(*scanner_.lastSeconds(), nowMs_);
      }
      last_ = estimator_.estimate(nowMs_, later_);
      if (look) look(nowMs_ / 1000.0, last_.file);
    }
  }
  void setLater(std::optional<double> later) { later_ = later; }
  const TimeLeftEstimator::Estimate& last() const { return last_; }
  double encoded() const { return encoded_; }
  std::int64_t nowMs() const { return nowMs_; }

 private:
  TimeLeftEstimator& estimator_;
  double length_;
  std::int64_t nowMs_ = 1000000;
  double encoded_ = 0;
  std::optional<double> later_;
  ConvertOutputScanner scanner_;
  TimeLeftEstimator::Estimate last_;
};

void ExpectNear(std::optional<double> estimate, double truth, double within) {
  ASSERT_TRUE(estimate.has_value());
  EXPECT_NEAR(*estimate, truth, truth * within) << "estimate " << *estimate << " s, truth " << truth << " s";
}

TEST(TimeLeft, SteadyPaceIsCloseAfterATenthAndCountsDown) {
  TimeLeftEstimator estimator;
  estimator.startBatch();
  Recorded run(estimator, 600);
  // The encoder's start-up: nothing to say yet.
  run.go(0.4, 0);
  run.go(2.5, 2.0, [](double, std::optional<double> left) { EXPECT_FALSE(left); });
  run.go(27.1, 2.0);
  ASSERT_NEAR(run.encoded(), 60, 1);  // a tenth of the file
  ExpectNear(run.last().file, (600 - run.encoded()) / 2.0, 0.05);
  // From here it only counts down, by about the time that passes.
  double before = *run.last().file;
  run.go(60, 2.0, [&](double, std::optional<double> left) {
    ASSERT_TRUE(left);
    EXPECT_LE(*left, before + 0.01);
    before = *left;
  });
  ExpectNear(run.last().file, (600 - run.encoded()) / 2.0, 0.05);
}

TEST(TimeLeft, NothingWithoutALength) {
  TimeLeftEstimator estimator;
  for (double length : {0.0, -1.0}) {
    Recorded run(estimator, length);
    run.go(30, 2.0, [](double, std::optional<double> left) { EXPECT_FALSE(left); });
  }
}

TEST(TimeLeft, ASlowStartIsForgottenOncePast) {
  TimeLeftEstimator estimator;
  Recorded run(estimator, 900);
  run.go(40, 0.5);
  // Still counting the slow start: more than the truth, never less.
  EXPECT_GT(*run.last().file, (900 - run.encoded()) / 3.0);
  run.go(45, 3.0);
  ExpectNear(run.last().file, (900 - run.encoded()) / 3.0, 0.05);
}

TEST(TimeLeft, AStallRaisesTheFigureAndItRecovers) {
  TimeLeftEstimator estimator;
  Recorded run(estimator, 600);
  run.go(60, 2.0);
  const double beforeStall = *run.last().file;
  // Forty seconds without a word from the encoder: the figure stops going
  // down and climbs, since the file will end later than it seemed.
  double during = beforeStall;
  run.go(40, 0, [&](double, std::optional<double> left) {
    ASSERT_TRUE(left);
    during = *left;
  });
  EXPECT_GT(during, beforeStall);
  run.go(45, 2.0);
  ExpectNear(run.last().file, (600 - run.encoded()) / 2.0, 0.05);
}

TEST(TimeLeft, BatchReckonsLaterFilesAtTheBatchPaceNotTheFiles) {
  TimeLeftEstimator estimator;
  estimator.startBatch();
  {
    // 120 s of source in 80 s of wall time, 10 s of them the start-up: a
    // pace of 1.5 for the batch so far.
    Recorded first(estimator, 120);
    first.go(10, 0);
    first.go(70, 120.0 / 70);
    estimator.endJob(first.nowMs());
  }
  // Three times faster than that.
  Recorded second(estimator, 600);
  second.setLater(std::nullopt);
  second.go(20, 4.5);
  EXPECT_TRUE(second.last().file);
  EXPECT_FALSE(second.last().batch);  // a later file of unknown length
  second.setLater(900);
  second.go(40, 4.5);
  ASSERT_TRUE(second.last().file && second.last().batch);
  // The later files will have start-ups and passages of their own: they
  // are reckoned at the batch's pace, not at this file's.
  const double batchPace = (120 + second.encoded()) / (80 + 60);
  ExpectNear(second.last().batch, *second.last().file + 900 / batchPace, 0.05);
}

TEST(TimeLeft, ANewBatchForgetsTheLastOnesPace) {
  TimeLeftEstimator estimator;
  estimator.startBatch();
  {
    Recorded slow(estimator, 60);
    slow.setLater(300);
    slow.go(60, 1.0);
    ASSERT_TRUE(slow.last().batch);
    estimator.endJob(slow.nowMs());
  }
  estimator.startBatch();
  Recorded fast(estimator, 600);
  fast.setLater(1200);
  fast.go(40, 4.0);
  ExpectNear(fast.last().batch, *fast.last().file + 1200 / 4.0, 0.05);
}

TEST(TimeLeft, LaterFilesAreTheBatchsRowsAfterTheCurrentOneNotDone) {
  const QueuedFile current{false, 600};
  struct Case {
    const char* name;
    std::vector<QueuedFile> rows;
    int current;
    int batchRows;
    bool stopAfterCurrent;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"two follow", {current, {false, 100}, {false, 200}}, 0, 3, false, 300},
      {"a done row", {current, {true, 100}, {false, 200}}, 0, 3, false, 200},
      {"a done row of unknown length", {current, {true, 0}, {false, 200}}, 0, 3, false, 200},
      {"one of unknown length", {current, {false, 0}, {false, 200}}, 0, 3, false, std::nullopt},
      {"rows before the current one", {{false, 100}, {true, 50}, current, {false, 30}}, 2, 4, false, 30},
      {"a row added while it runs", {current, {false, 100}, {false, 50}}, 0, 2, false, 100},
      {"added while it runs, unknown length", {current, {false, 100}, {false, 0}}, 0, 2, false, 100},
      {"only rows added while it runs", {current, {false, 100}}, 0, 1, false, 0},
      {"stops after the current one", {current, {false, 100}, {false, 0}}, 0, 3, true, 0},
      {"the last file", {{true, 100}, current}, 1, 2, false, 0},
  };
  // What the estimator makes of any of them; the words say "all files"
  // only when files follow.
  const TimeLeftEstimator::Estimate estimate{120, 400};
  for (const Case& c : cases) {
    const std::optional<double> later = LaterFilesSeconds(c.rows, c.current, c.batchRows, c.stopAfterCurrent);
    EXPECT_EQ(later, c.seconds) << c.name;
    const bool follow = c.seconds && *c.seconds > 0;
    EXPECT_EQ(ProgressLineTimeLeft(estimate, later).contains("all files"), follow) << c.name;
    EXPECT_EQ(RowTimeLeftHint(estimate, later).contains("for all files"), follow) << c.name;
  }
  EXPECT_EQ(ProgressLineTimeLeft(estimate, 300), QStringLiteral("about 2 min left  \u00b7  all files: about 7 min"));
  EXPECT_EQ(RowTimeLeftHint(estimate, 0), QStringLiteral("About 2 min left for this file."));
}

TEST(TimeLeftText, Wording) {
  const std::pair<double, const char*> cases[] = {
      {0, "a few seconds"}, {9.9, "a few seconds"}, {10, "about 10 s"},  {47, "about 45 s"},
      {57.4, "about 55 s"}, {58, "about 1 min"},    {89, "about 1 min"}, {91, "about 2 min"},
      {185, "about 3 min"}, {3569, "about 59 min"}, {3600, "about 1 h"}, {5100, "about 1 h 25 min"},
      {7190, "about 2 h"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeLeftText(seconds), QString::fromUtf8(text)) << seconds;
}

}  // namespace
}  // namespace kiru::convert
