// The probe's output reader on any text.
#include "fuzz/fuzz_input.h"
#include "jobs/probe_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kiru::jobs::ProbeResult result = kiru::jobs::ParseProbeOutput(kiru::fuzz::ToolText(data, size));
  // Whatever the text, the duration always comes back eight characters long and neither picture
  // size is ever negative.
  kiru::fuzz::Require(result.duration.size() == 8);
  kiru::fuzz::Require(result.width >= 0 && result.height >= 0);
  return 0;
}
