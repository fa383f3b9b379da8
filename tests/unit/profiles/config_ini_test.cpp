// The shipped profile library: every built-in profile is present with values
// a dEdo player plays and that the settings dialog's lists can show.
#include <gtest/gtest.h>
#include <QRegularExpression>

#include "profiles/private_profile.h"
#include "profiles/profile_library.h"

using namespace kiru::profiles;

namespace {

int Kbps(const QString& rate) { return rate.section(' ', 0, 0).toInt(); }

TEST(ShippedConfig, BuiltInProfilesHoldPlayableValues) {
  const QString ini = QStringLiteral(KIRU_SOURCE_DIR "/data/Config/config.ini");
  const QStringList sections = ReadSectionNames(ini);
  EXPECT_EQ(sections, BuiltInProfileNames());
  const QStringList videoRates = {"256 kbps",  "512 kbps",  "768 kbps", "1000 kbps",
                                  "1200 kbps", "1500 kbps", "2500 kbps"};
  const QStringList audioRates = {"96 kbps", "112 kbps", "128 kbps", "160 kbps", "192 kbps"};
  const QRegularExpression size(QStringLiteral("^(\\d+)\\*(\\d+)$"));
  for (const QString& name : BuiltInProfileNames()) {
    SCOPED_TRACE(name.toStdString());
    const auto key = [&](const char* k) { return ReadProfileString(ini, name, k, "(missing)"); };
    const auto match = size.match(key("VideoSize"));
    ASSERT_TRUE(match.hasMatch());
    const int width = match.captured(1).toInt(), height = match.captured(2).toInt();
    EXPECT_LE(width, 640);
    EXPECT_LE(height, 480);
    // The encoder keeps the source's rate, at most 30.
    EXPECT_EQ(key("VFR"), "Auto");
    // MPEG-4 Simple Profile players take up to 2500 kbps at any of these
    // sizes; H.264 Baseline players 768 kbps up to 320*240 (level 1.3) and
    // 1500 kbps up to 640*480 (level 3.0).
    const QString codec = key("VideoCodec");
    ASSERT_TRUE(codec == "mpeg4" || codec == "h264") << codec.toStdString();
    EXPECT_EQ(name.contains("H.264"), codec == "h264");
    const int topRate = codec == "mpeg4" ? 2500 : width <= 320 && height <= 240 ? 768 : 1500;
    EXPECT_LE(Kbps(key("VBRH")), topRate);
    EXPECT_EQ(key("AudioCodec"), "libfaac");
    EXPECT_EQ(key("ASR"), "44100 Hz");  // up to 48 kHz
    EXPECT_EQ(key("AC"), "2 Channels Stereo");
    for (const char* k : {"VBRH", "VBRN", "VBRL"}) EXPECT_TRUE(videoRates.contains(key(k))) << k;
    for (const char* k : {"ABRH", "ABRN", "ABRL"}) {
      EXPECT_TRUE(audioRates.contains(key(k))) << k;
      EXPECT_LE(Kbps(key(k)), 160) << k;
    }
    EXPECT_GT(Kbps(key("VBRH")), Kbps(key("VBRN")));
    EXPECT_GT(Kbps(key("VBRN")), Kbps(key("VBRL")));
    EXPECT_GT(Kbps(key("ABRH")), Kbps(key("ABRN")));
    EXPECT_GT(Kbps(key("ABRN")), Kbps(key("ABRL")));
    EXPECT_TRUE(QStringList({"T", "F"}).contains(key("ResolutionMuti")));
    EXPECT_TRUE(key("filename").startsWith("/Config/"));
    EXPECT_EQ(OutputExtOf(name), ".mp4");
  }
}

}  // namespace
