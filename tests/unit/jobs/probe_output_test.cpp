#include "jobs/probe_output.h"

#include <gtest/gtest.h>

#include "platform/command_line.h"

using namespace kiru::jobs;

namespace {

TEST(ProbeOutput, DurationFrameSizeAndRejection) {
  struct {
    const char* text;
    bool accepted;
    const char* duration;
    int width;
    int height;
  } cases[] = {
      {"", true, "--:--:--", 0, 0},
      {"Input #0\nDuration: 00:01:23.45, start\nResolution:  720x 576\n", true, "00:01:23", 720, 576},
      {"Duration: 00:00:05.00\nResolution: 1920x1080\n", true, "00:00:05", 1920, 1080},
      {"Duration: 00:00:05.00\n", true, "00:00:05", 0, 0},                      // no size: still fine
      {"Duration: 00:00:05\nResolution:  64?x 48x\n", true, "00:00:05", 0, 0},  // garbled size
      {"Duration: 10:00:00", true, "10:00:00", 0, 0},
      {"Input #0 without it\n", false, "--:--:--", 0, 0},
      // Under a second: a length all the same.
      {"Duration: 00:00:00.04\n", true, "00:00:00", 0, 0},
      {"Duration: 00:00:00.92, start: 0\nResolution:  720x 480\n", true, "00:00:00", 720, 480},
      {"Duration: 00:00:00.00\n", false, "00:00:00", 0, 0},
      {"Duration: 00:00:00\n", false, "00:00:00", 0, 0},
      {"Duration: 00:00:00.\n", false, "00:00:00", 0, 0},
      {"Duration: 00:00:00.05\nUnsupported codec\n", false, "00:00:00", 0, 0},
      {"Duration: N/A, bitrate: N/A\n", false, "--:--:--", 0, 0},
      {"Duration: 00:0", false, "--:--:--", 0, 0},
      {"Duration: 00:01:00.00\nUnsupported codec\n", false, "00:01:00", 0, 0},
      {"Duration: 00:01:00.00\nUnknown format\n", false, "00:01:00", 0, 0},
      {"Duration: 00:01:00.00\nno such file\n", false, "00:01:00", 0, 0},
      {"Duration: 00:01:00.00\nIncorrect header\n", false, "00:01:00", 0, 0},
      {"Duration: 00:01:00.00\nno file\n", false, "00:01:00", 0, 0},
      {"Duration: 00:01:00.00\nUnable to open\n", false, "00:01:00", 0, 0},
      {"Duration: 00:01:00.00\nunsupported, lower case\n", true, "00:01:00", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ProbeResult r = ParseProbeOutput(QString::fromUtf8(c.text));
    EXPECT_EQ(r.accepted, c.accepted);
    EXPECT_EQ(r.duration.toStdString(), c.duration);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
  }
}

TEST(ProbeOutput, CommandLine) {
  EXPECT_EQ(ProbeCommandLine("/home/bob/.cache/kiru", "/v/clip.avi"),
            "zentrix kdv -y -i \"/v/clip.avi\" -t 0.001  \"/home/bob/.cache/kiru/inadd.wmv\"");
  // A quote or trailing backslashes in a name can't end the argument early.
  const QString odd = "/v/a\" -f x \"b\\";
  const QStringList words = kiru::platform::SplitCommandLine(ProbeCommandLine("/home/bob/.cache/kiru", odd));
  EXPECT_EQ(words, QStringList({"zentrix", "kdv", "-y", "-i", odd, "-t", "0.001", "/home/bob/.cache/kiru/inadd.wmv"}));
}

TEST(ProbeOutput, FileSizeText) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  const qint64 mib = 1048576;
  EXPECT_EQ(FileSizeText(300 * 1024, english), " MB");
  EXPECT_EQ(FileSizeText(-1, english), " MB");
  EXPECT_EQ(FileSizeText(mib / 2, english), "1 MB");
  EXPECT_EQ(FileSizeText(999 * mib, english), "999 MB");
  EXPECT_EQ(FileSizeText(1536 * mib, english), "1,536 MB");
  EXPECT_EQ(FileSizeText(1536 * mib, german), "1.536 MB");
  EXPECT_EQ(FileSizeText(5 * 1024 * mib + 1, english), "5,120 MB");  // beyond 2 GiB
  EXPECT_EQ(FileSizeText(1234567 * mib, english), "1,234,567 MB");
}

}  // namespace
