/*
 * Checks the helpers that map profile names to output extensions, list positions and files, and
 * that read a profile's values from config.ini with fallbacks. Positions 0 to 13 are built-in:
 * they use the shipped config and library paths under the application folder. From 14 on, profiles
 * are the user's and keep their own paths. Reads choose one of three bit rates by quality level,
 * and QualityLevelOf maps a job's rate back to a level by comparing it with the profile's normal
 * rate.
 */
#include "profiles/profile_library.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "profiles/private_profile.h"

using namespace kiru::profiles;

namespace {

// The extension runs from the first "(*." to just before the last character. A name without "(*."
// or with nothing after the dot falls back to ".mp4". For example, "Mine (*.avi) (*.wmv)" gives
// ".avi) (*.wmv".
TEST(ProfileLibrary, OutputExtOfName) {
  const std::pair<const char*, const char*> cases[] = {
      {"dEdo MPEG-4 320x240 (*.mp4)", ".mp4"},
      {"Mine (*.avi) (*.wmv)", ".avi) (*.wmv"},  // first "(*." to the last character
      {"x (*.3gp)", ".3gp"},
      {"typed by hand", ".mp4"},
      {"x (*.)", ".mp4"},
      {"x (*.", ".mp4"},
  };
  for (const auto& [name, ext] : cases) EXPECT_EQ(OutputExtOf(name).toStdString(), ext) << name;
}

TEST(ProfileLibrary, FilesByPosition) {
  EXPECT_EQ(ProfileIniFor(0, "c.ini", "u.ini"), "c.ini");
  EXPECT_EQ(ProfileIniFor(13, "c.ini", "u.ini"), "c.ini");
  EXPECT_EQ(ProfileIniFor(14, "c.ini", "u.ini"), "u.ini");
  EXPECT_EQ(ProfileIniFor(-1, "c.ini", "u.ini"), "c.ini");  // unknown name counts as built-in
  // Built-in library paths start with "/" and are joined onto the application folder. A user
  // profile's path is returned unchanged.
  EXPECT_EQ(LibraryFileOf(3, "/Config/nano.lib", "/opt/kiru"), "/opt/kiru/Config/nano.lib");
  EXPECT_EQ(LibraryFileOf(14, "/home/u/p/My dEdo", "/opt/kiru"), "/home/u/p/My dEdo");

  QStringList list = BuiltInProfileNames();
  // The built-in list holds 14 names, so the appended user profile lands at position 14.
  ASSERT_EQ(list.size(), BuiltInProfileCount);
  list << "My (*.mp4)";
  // Position lookup ignores case.
  EXPECT_EQ(ProfilePositionOf(list, "DEDO MPEG-4 640X480 (*.MP4)"), 2);
  EXPECT_EQ(ProfilePositionOf(list, "my (*.mp4)"), 14);
  EXPECT_EQ(ProfilePositionOf(list, "gone"), -1);
}

TEST(ProfileLibrary, ValuesWithDefaults) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("config.ini");
  // The write results are not checked here; the reads below confirm them.
  WriteProfileString(ini, "Full (*.mp4)", "VideoSize", "320*240");
  for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{{"VFR", "15"},
                                                                                       {"VideoCodec", "mpeg4"},
                                                                                       {"VBRH", "1500 kbps"},
                                                                                       {"VBRN", "1000 kbps"},
                                                                                       {"VBRL", "512 kbps"},
                                                                                       {"ASR", "22050 Hz"},
                                                                                       {"AC", "1 Channel Mono"},
                                                                                       {"AudioCodec", "libfaac"},
                                                                                       {"ABRH", "160 kbps"},
                                                                                       {"ABRN", "128 kbps"},
                                                                                       {"ABRL", "96 kbps"}})
    WriteProfileString(ini, "Full (*.mp4)", k, v);
  WriteProfileString(ini, "Bare (*.mp4)", "filename", "/Config/bare.lib");

  // The video level Low picks VBRL "512 kbps" and the audio level High picks ABRH "160 kbps". The
  // section name matches despite its case.
  const ProfileValues full = ReadProfileValues(ini, "full (*.MP4)", QualityLevel::Low, QualityLevel::High);
  EXPECT_EQ(full.videoSize, "320*240");
  EXPECT_EQ(full.frameRate, "15");
  EXPECT_EQ(full.videoCodec, "mpeg4");
  EXPECT_EQ(full.videoBitRate, "512 kbps");
  EXPECT_EQ(full.sampleRate, "22050 Hz");
  EXPECT_EQ(full.channels, "1 Channel Mono");
  EXPECT_EQ(full.audioCodec, "libfaac");
  EXPECT_EQ(full.audioBitRate, "160 kbps");
  EXPECT_EQ(ReadVideoBitRate(ini, "Full (*.mp4)", QualityLevel::High), "1500 kbps");
  EXPECT_EQ(ReadAudioBitRate(ini, "Full (*.mp4)", QualityLevel::Normal), "128 kbps");

  // A section holding only a filename and a missing section both give the same defaults. Here the
  // video level is High (1200 kbps) and the audio level is Low (128 kbps).
  for (const QString& section : {QString("Bare (*.mp4)"), QString("Absent (*.mp4)")}) {
    const ProfileValues bare = ReadProfileValues(ini, section, QualityLevel::High, QualityLevel::Low);
    EXPECT_EQ(bare.videoSize, "");
    EXPECT_EQ(bare.frameRate, "Auto");
    EXPECT_EQ(bare.videoCodec, "");
    EXPECT_EQ(bare.videoBitRate, "1200 kbps");
    EXPECT_EQ(bare.sampleRate, "44100 Hz");
    EXPECT_EQ(bare.channels, "2 Channels Stereo");
    EXPECT_EQ(bare.audioCodec, "");
    EXPECT_EQ(bare.audioBitRate, "128 kbps");
  }
}

// Compares the leading numbers. Above normal is High, equal is Normal, below is Low, and 2500
// against 1200 is still High. An empty or non-numeric job rate, or an unreadable normal rate,
// gives an empty level.
TEST(ProfileLibrary, QualityLevelAgainstNormal) {
  struct {
    const char* job;
    const char* normal;
    const char* level;
  } cases[] = {
      {"1500 kbps", "1200 kbps", "High"}, {"1200 kbps", "1200 kbps", "Normal"},
      {"512 kbps", "1200 kbps", "Low"},   {"2500 kbps", "1200 kbps", "High"},
      {"96 kbps", "128 kbps", "Low"},     {"", "1200 kbps", ""},
      {"fast kbps", "1200 kbps", ""},     {"1200 kbps", "oops", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QualityLevelOf(c.job, c.normal).toStdString(), c.level) << c.job << " vs " << c.normal;
}

}  // namespace
