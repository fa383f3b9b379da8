// The conversion progress reader on any text, whole and cut into pieces as
// the pipe may deliver it.
#include "convert/convert_output.h"
#include "fuzz/fuzz_input.h"

using namespace kiru::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QString text = kiru::fuzz::ToolText(data + 1, size - 1);
  const OutputReading whole = ReadConvertOutput(text);
  if (whole.seconds) PercentText(*whole.seconds, std::int32_t(data[0]) * 37 - 1);

  // The first byte says where the pipe cut the text.
  ConvertOutputScanner scanner;
  const qsizetype step = 1 + data[0] % 64;
  for (qsizetype at = 0; at < text.size(); at += step) scanner.Feed(text.mid(at, step));
  return 0;
}
