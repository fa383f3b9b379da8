#include "convert/time_left.h"

#include <algorithm>
#include <cmath>

namespace kiru::convert {

namespace {

// A file's first seconds say little about its pace: the encoder is still
// opening, seeking and filling its queues.
constexpr std::int64_t FirstSecondsMs = 3000;
// How much of the file's recent progress its pace is measured over: long
// enough to even out a passage that is slow to encode, short enough that a
// slow start or a stall is forgotten once it is past.
constexpr std::int64_t PaceWindowMs = 30000;
// The least stretch of progress that gives a pace at all.
constexpr std::int64_t MinPaceSpanMs = 1000;
// The encoder reports twice a second; silence longer than this is a stall,
// and the pace is then taken up to the present, so it falls while it lasts.
constexpr std::int64_t SilenceMs = 2000;
// How quickly a shown figure takes up a new estimate.
constexpr double SmoothingSeconds = 5.0;

// Whether the batch's figure says more than the file's.
bool FilesFollow(const TimeLeftEstimator::Estimate& estimate, std::optional<double> laterSeconds) {
  return estimate.batch && laterSeconds && *laterSeconds > 0;
}

}  // namespace

double CountdownSmoother::next(double estimate, std::int64_t nowMs) {
  if (!shown_) {
    shown_ = estimate;
  } else {
    const double elapsed = std::max<double>(0, static_cast<double>(nowMs - shownAtMs_) / 1000.0);
    const double counted = std::max(0.0, *shown_ - elapsed);
    const double weight = 1.0 - std::exp(-elapsed / SmoothingSeconds);
    shown_ = counted + weight * (estimate - counted);
  }
  shownAtMs_ = nowMs;
  return *shown_;
}

void TimeLeftEstimator::startBatch() {
  batchEncoded_ = 0;
  batchWallSeconds_ = 0;
  batch_.reset();
  inJob_ = false;
}

void TimeLeftEstimator::startJob(double length, std::int64_t nowMs) {
  length_ = length;
  jobStartMs_ = nowMs;
  inJob_ = true;
  samples_.clear();
  file_.reset();
}

void TimeLeftEstimator::feed(double encoded, std::int64_t nowMs) {
  if (!inJob_) return;
  if (!samples_.empty() && (nowMs < samples_.back().ms || encoded < samples_.back().encoded)) return;
  samples_.push_back({nowMs, encoded});
  // Samples older than the window are no longer needed.
  samples_.erase(samples_.begin(), std::find_if(samples_.begin(), samples_.end(),
                                                [&](const Sample& s) { return s.ms >= nowMs - PaceWindowMs; }));
}

void TimeLeftEstimator::endJob(std::int64_t nowMs) {
  if (!inJob_) return;
  inJob_ = false;
  if (!samples_.empty()) batchEncoded_ += samples_.back().encoded;
  batchWallSeconds_ += static_cast<double>(nowMs - jobStartMs_) / 1000.0;
}

std::optional<double> TimeLeftEstimator::filePace(std::int64_t nowMs) const {
  if (!inJob_ || length_ <= 0 || samples_.empty() || nowMs - jobStartMs_ < FirstSecondsMs) return std::nullopt;
  const Sample& last = samples_.back();
  const std::int64_t endMs = nowMs - last.ms > SilenceMs ? nowMs : last.ms;
  const auto ref =
      std::find_if(samples_.begin(), samples_.end(), [&](const Sample& s) { return s.ms >= last.ms - PaceWindowMs; });
  const std::int64_t span = endMs - ref->ms;
  const double progress = last.encoded - ref->encoded;
  if (span < MinPaceSpanMs || progress <= 0) return std::nullopt;
  return progress / (static_cast<double>(span) / 1000.0);
}

TimeLeftEstimator::Estimate TimeLeftEstimator::estimate(std::int64_t nowMs, std::optional<double> laterSeconds) {
  Estimate result;
  const std::optional<double> pace = filePace(nowMs);
  if (!pace) {
    file_.reset();
    return result;
  }
  const Sample& last = samples_.back();
  double left = std::max(0.0, length_ - last.encoded) / *pace;
  // Between two reports the encoder has gone on at its pace.
  if (nowMs - last.ms <= SilenceMs) left -= static_cast<double>(nowMs - last.ms) / 1000.0;
  result.file = file_.next(std::max(0.0, left), nowMs);

  const double wall = batchWallSeconds_ + static_cast<double>(nowMs - jobStartMs_) / 1000.0;
  const double encoded = batchEncoded_ + last.encoded;
  if (laterSeconds && wall > 0 && encoded > 0) {
    result.batch = batch_.next(*result.file + *laterSeconds / (encoded / wall), nowMs);
  }
  return result;
}

std::optional<double> LaterFilesSeconds(const std::vector<QueuedFile>& rows, int current, int batchRows,
                                        bool stopAfterCurrent) {
  double seconds = 0;
  if (stopAfterCurrent) return seconds;
  const int end = std::min(batchRows, static_cast<int>(rows.size()));
  for (int i = current + 1; i < end; ++i) {
    if (rows[i].done) continue;
    if (rows[i].length <= 0) return std::nullopt;
    seconds += rows[i].length;
  }
  return seconds;
}

QString TimeLeftText(double seconds) {
  if (seconds < 10) return QStringLiteral("a few seconds");
  if (const long fives = std::lround(seconds / 5) * 5; fives < 60) return QStringLiteral("about %1 s").arg(fives);
  const long minutes = std::lround(seconds / 60);
  if (minutes < 60) return QStringLiteral("about %1 min").arg(minutes);
  // Past the hour, five minutes either way is as close as a guess gets.
  const long rounded = std::lround(seconds / 300) * 5;
  if (rounded % 60 == 0) return QStringLiteral("about %1 h").arg(rounded / 60);
  return QStringLiteral("about %1 h %2 min").arg(rounded / 60).arg(rounded % 60);
}

QString ProgressLineTimeLeft(const TimeLeftEstimator::Estimate& estimate, std::optional<double> laterSeconds) {
  if (!estimate.file) return {};
  QString line = TimeLeftText(*estimate.file) + QStringLiteral(" left");
  if (FilesFollow(estimate, laterSeconds))
    line += QStringLiteral("  \u00b7  all files: ") + TimeLeftText(*estimate.batch);
  return line;
}

QString RowTimeLeftHint(const TimeLeftEstimator::Estimate& estimate, std::optional<double> laterSeconds) {
  if (!estimate.file) return {};
  QString hint = TimeLeftText(*estimate.file) + QStringLiteral(" left for this file");
  if (FilesFollow(estimate, laterSeconds))
    hint += QStringLiteral(", ") + TimeLeftText(*estimate.batch) + QStringLiteral(" for all files");
  hint[0] = hint[0].toUpper();
  return hint + u'.';
}

}  // namespace kiru::convert
