// How long the current file and the whole batch still need, from the pace
// the encoder shows ("time=" against the wall clock), and how that reads.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kiru::convert {

// A figure that counts down with the wall clock between estimates and moves
// toward each new estimate over a few seconds, so one odd reading neither
// makes it jump nor stops it from following a real change of pace.
class CountdownSmoother {
 public:
  double next(double estimate, std::int64_t nowMs);
  void reset() { shown_.reset(); }

 private:
  std::optional<double> shown_;
  std::int64_t shownAtMs_ = 0;
};

// Fed with the encoder's progress of each job of a batch; times are wall
// milliseconds of a monotonic clock. The pace of the current file is
// measured over its last half minute of progress, from its first progress
// line on (so the encoder's start-up does not count as slowness); later
// files are reckoned at the pace of the whole batch so far, start-ups
// included, since each of them has one too.
class TimeLeftEstimator {
 public:
  struct Estimate {
    std::optional<double> file;   // seconds left of the current file
    std::optional<double> batch;  // of it and the files after it
  };

  void startBatch();
  // A file of `length` seconds (0 or less: unknown) starts converting.
  void startJob(double length, std::int64_t nowMs);
  // The encoder says it has reached `encoded` seconds of the file.
  void feed(double encoded, std::int64_t nowMs);
  // The file's conversion has ended: its pace joins the batch's.
  void endJob(std::int64_t nowMs);
  // What is left at nowMs; `laterSeconds` is the length of the files that
  // follow in this batch (nothing when one of them is unknown). Nothing for
  // the first seconds of a file, without its length, or before the encoder
  // has shown a pace.
  Estimate estimate(std::int64_t nowMs, std::optional<double> laterSeconds);

 private:
  struct Sample {
    std::int64_t ms;
    double encoded;
  };
  // Encoded seconds per wall second of the current file, or nothing.
  std::optional<double> filePace(std::int64_t nowMs) const;

  double length_ = 0;
  std::int64_t jobStartMs_ = 0;
  bool inJob_ = false;
  std::vector<Sample> samples_;
  // Finished files of this batch: what they encoded and how long it took.
  double batchEncoded_ = 0;
  double batchWallSeconds_ = 0;
  CountdownSmoother file_;
  CountdownSmoother batch_;
};

// A row of the list as the batch's time left sees it.
struct QueuedFile {
  bool done = false;  // converted already: nothing left to do
  double length = 0;  // seconds; 0 or less when unknown
};

// The length of the files a batch will still convert after its current row:
// those after `current` among its first `batchRows` rows (rows added while it
// runs wait for the next batch), done rows left out. Nothing when one of them
// has no length; 0 when the batch stops after the current file.
std::optional<double> LaterFilesSeconds(const std::vector<QueuedFile>& rows, int current, int batchRows,
                                        bool stopAfterCurrent);

// "a few seconds", "about 45 s", "about 3 min", "about 1 h 25 min".
QString TimeLeftText(double seconds);

// Beside the percentage in the progress line: "about 3 min left", with
// "all files: about 12 min" when files follow (`laterSeconds` as
// LaterFilesSeconds gives it). Empty without an estimate.
QString ProgressLineTimeLeft(const TimeLeftEstimator::Estimate& estimate, std::optional<double> laterSeconds);
// The converting row's tool tip, in a sentence.
QString RowTimeLeftHint(const TimeLeftEstimator::Estimate& estimate, std::optional<double> laterSeconds);

}  // namespace kiru::convert
