// The conversion progress reader on any text, whole and cut into pieces as
// the pipe may deliver it: both readings must say the same.
#include <QString>
#include <algorithm>

#include "convert/convert_output.h"
#include "fuzz/fuzz_input.h"

using namespace kiru::convert;
using kiru::fuzz::Require;
using kiru::fuzz::ToolText;

namespace {

// Lines as long as the tool writes, far under what the scanner keeps of an
// unfinished line (a longer one is kept only by its end, on purpose). In
// bytes: every byte gives at most one character however a read cuts it.
bool ShortLines(const std::uint8_t* bytes, std::size_t length) {
  std::size_t line = 0;
  for (std::size_t i = 0; i < length; ++i) {
    line = bytes[i] == '\n' || bytes[i] == '\r' ? 0 : line + 1;
    if (line > 200) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* bytes = data + 1;
  const std::size_t length = size - 1;
  const QString text = ToolText(bytes, length);
  const OutputReading whole = ReadConvertOutput(text);
  if (whole.seconds) PercentText(*whole.seconds, std::int32_t(data[0]) * 37 - 1);

  // The first byte says where the pipe cut the bytes; each read is decoded
  // on its own, as the window does.
  ConvertOutputScanner scanner;
  JobEnd end = JobEnd::None;
  const std::size_t step = 1 + data[0] % 64;
  for (std::size_t at = 0; at < length; at += step) {
    const OutputReading piece = scanner.Feed(ToolText(bytes + at, std::min(step, length - at)));
    if (piece.end == JobEnd::Failure || (piece.end == JobEnd::Success && end == JobEnd::None)) end = piece.end;
  }
  // A word or a progress value that a read cut in two is seen whole: the
  // pieces end the job as the whole text does and leave the same last
  // progress value.
  Require(end == whole.end);
  if (ShortLines(bytes, length)) Require(scanner.lastSeconds() == whole.lastSeconds);
  return 0;
}
