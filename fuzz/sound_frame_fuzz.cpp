// The MPEG audio frame header reader on any bytes: a length it gives spans
// the header and lies within what a frame can take.
#include "fuzz/fuzz_input.h"
#include "tools/zentrix/sound_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::size_t> bytes = kiru::zentrix::mpegAudioFrameBytes(data, size);
  if (!bytes) return 0;
  std::size_t zeros = 0;
  while (zeros < size && data[zeros] == 0) ++zeros;
  // The longest frame: MPEG-2.5 Layer II at 160 kbit/s and 8 kHz, padded.
  kiru::fuzz::Require(*bytes >= zeros + 4 && *bytes - zeros <= 2881);
  return 0;
}
