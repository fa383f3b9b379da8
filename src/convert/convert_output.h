// Reading the encoder's conversion output: progress from "time=", success on
// "global", failure on an error word.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kiru::convert {

enum class JobEnd { None, Success, Failure };

struct OutputReading {
  std::optional<int64_t> seconds;     // encoded seconds, when the text held a progress value
  std::optional<double> lastSeconds;  // the text's last whole progress value, with its decimals
  JobEnd end = JobEnd::None;          // a failure word wins over "global"
  QString failureLine;                // the line that holds the failure word
};

// What one piece of the tool's output says. The progress value is what
// stands between the first "time=" and the first "bitrate" without its last
// four characters ("time=12.34 bitrate=" gives 12); a "bitrate" before the
// first "time=" gives no value.
OutputReading ReadConvertOutput(const QString& text);

// The "Status" text for a progress value: the percentage of jobSeconds,
// rounded half to even, then "%". A job without length shows "0%".
QString PercentText(int64_t seconds, int32_t jobSeconds);

// Feeds the pipe's text as it arrives: a word or a progress value cut in two
// by a read is seen whole, because the unfinished last line of one read is
// looked at again with the next.
class ConvertOutputScanner {
 public:
  OutputReading Feed(const QString& chunk);
  void Reset() {
    carry_.clear();
    lastSeconds_.reset();
  }
  // How far the run has got: the latest progress value fed, with its
  // decimals (the tool's last one gives the output's length).
  std::optional<double> lastSeconds() const { return lastSeconds_; }

 private:
  QString carry_;
  std::optional<double> lastSeconds_;
};

}  // namespace kiru::convert
