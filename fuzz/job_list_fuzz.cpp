// The kept job list's reader on any bytes: no crash, and a list it accepts
// is written back into a file it reads the same.
#include "fuzz/fuzz_input.h"
#include "jobs/job_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiru::jobs;
  const JobListReading reading =
      ReadJobList(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  kiru::fuzz::Require(reading.list.has_value() != !reading.problem.isEmpty());
  if (reading.list) {
    const QByteArray written = WriteJobList(*reading.list);
    const JobListReading again = ReadJobList(written);
    kiru::fuzz::Require(again.list.has_value() && WriteJobList(*again.list) == written);
  }
  return 0;
}
