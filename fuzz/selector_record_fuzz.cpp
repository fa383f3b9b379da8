// The library-file reader on any bytes: no crash, no overread, no huge
// allocation; and whatever it reads writes back to bytes that read the same.
#include "fuzz/fuzz_input.h"
#include "profiles/selector_record.h"

using namespace kiru::profiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(LibraryFileLimit)) return 0;
  const LibraryReading first = ReadSelectorRecords(QByteArrayView(data, qsizetype(size)));
  kiru::fuzz::Require(first.error.isEmpty() == (first.records.size() == SelectorCount));
  const QByteArray written = WriteSelectorRecords(first.records);
  const LibraryReading second = ReadSelectorRecords(written, int(first.records.size()));
  kiru::fuzz::Require(second.error.isEmpty() && second.records.size() == first.records.size());
  kiru::fuzz::Require(WriteSelectorRecords(second.records) == written);
  return 0;
}
