/*
 * Checks the INI-style profile reader and writer against files written byte for byte into a
 * temporary folder, so each test states the exact file before and after. Reads find sections and
 * keys regardless of case and surrounding blanks, and the first match wins. A write replaces a
 * key, joins the key to its section or adds a new section at the end, and keeps every other byte,
 * the line ends, a leading byte-order mark and a Windows-1252 encoding. A refused write leaves the
 * file as it was.
 */
#include "profiles/private_profile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using kiru::profiles::ReadProfileString;
using kiru::profiles::ReadSectionNames;
using kiru::profiles::WriteProfileString;

namespace {

// dir is declared before path, so path is built from a temporary folder that already exists, since
// members are set up in declaration order.
class PrivateProfile : public ::testing::Test {
 protected:
  // Opening WriteOnly truncates any earlier content, so each call fully replaces the file. EXPECT
  // is used rather than ASSERT because ASSERT cannot return a value.
  QString Write(const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Gives an empty array when the file cannot be opened, so a comparison fails instead of
  // crashing.
  QByteArray Bytes() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("p.ini"));
};

TEST_F(PrivateProfile, ReadsByWindowsRules) {
  Write(
      "; comment = not a key\r\n"
      "orphan=before any section\r\n"
      "[Alpha]\r\n"
      "  VideoSize  =  320*240  \r\n"
      "vfr=15\r\n"
      "VFR=25\r\n"
      ";AC=commented\r\n"
      "Quoted=\"  two blanks  \"\r\n"
      "Half=\"open\r\n"
      "Inline=1 ; kept\r\n"
      "Empty=\r\n"
      "  [ Beta ]  \r\n"
      "ac=1 Channel Mono\r\n"
      "[alpha]\r\n"
      "VideoSize=640*480\r\n"
      "Later=from second alpha\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"alpha", "videosize", "320*240"},        // case, blanks, first section wins
      {"ALPHA", "VFR", "15"},                   // first key wins
      {"Alpha", "AC", "dflt"},                  // commented line is no key
      {"Alpha", "Quoted", "  two blanks  "},    // matching quotes go
      {"Alpha", "Half", "\"open"},              // a lone quote stays
      {"Alpha", "Inline", "1 ; kept"},          // no comments after values
      {"Alpha", "Empty", ""},                   // present but empty: not the default
      {"Alpha", "Later", "from second alpha"},  // a repeated section still answers
      {"beta", "AC", "1 Channel Mono"},         // blanks around the section name
      {"Gamma", "AC", "dflt"},                  // missing section
      {"Beta", "orphan", "dflt"},               // keys before any section belong nowhere
  };
  // The default carries trailing blanks yet "dflt" is expected, so a missing key gives the default
  // with its blanks trimmed.
  for (const auto& c : cases)
    EXPECT_EQ(ReadProfileString(path, c.section, c.key, "dflt  ").toStdString(), c.expected)
        << c.section << "/" << c.key;
}

TEST_F(PrivateProfile, ReadRoomAndLineEnds) {
  const QByteArray longValue(150, 'v');
  Write("[S]\nlong=" + longValue + "\rcr=mac\nlf=unix\n");
  // Without a size argument a read keeps at most 99 characters; passing 254 returns all 150. A
  // lone "\r" also ends a line, which is why "cr" reads "mac".
  EXPECT_EQ(ReadProfileString(path, "S", "long", "").size(), 99);
  EXPECT_EQ(ReadProfileString(path, "S", "long", "", 254).size(), 150);
  EXPECT_EQ(ReadProfileString(path, "S", "cr", ""), "mac");
  EXPECT_EQ(ReadProfileString(path, "S", "lf", ""), "unix");
  // The 99-character cap applies to the default too: 120 characters shrink to 99.
  EXPECT_EQ(ReadProfileString(path, "S", "x", QString(120, 'd')).size(), 99);
  EXPECT_EQ(ReadProfileString(dir.filePath("missing.ini"), "S", "lf", "Auto"), "Auto");
}

TEST_F(PrivateProfile, SectionNamesInFileOrder) {
  // The UTF-8 byte-order mark is skipped before the first section. A second section differing only
  // in case is not listed again.
  Write("\xEF\xBB\xBF[My B (*.mp4)]\r\nk=1\r\n[my b (*.mp4)]\r\n[A (*.avi)]\r\n");
  EXPECT_EQ(ReadSectionNames(path), QStringList({"My B (*.mp4)", "A (*.avi)"}));
  EXPECT_TRUE(ReadSectionNames(dir.filePath("none.ini")).isEmpty());
}

TEST_F(PrivateProfile, WriteCreatesFileThenSectionsAndKeys) {
  ASSERT_TRUE(WriteProfileString(path, "New (*.mp4)", "VBRN", "800 kbps"));
  // A file created by a write uses "\r\n" line ends.
  EXPECT_EQ(Bytes(), "[New (*.mp4)]\r\nVBRN=800 kbps\r\n");

  // The key takes the spelling of the newest write, "vbrn", but the section header keeps its first
  // spelling.
  ASSERT_TRUE(WriteProfileString(path, "new (*.MP4)", "vbrn", "900 kbps"));  // replaces
  ASSERT_TRUE(WriteProfileString(path, "Other", "AC", "1 Channel Mono"));
  ASSERT_TRUE(WriteProfileString(path, "New (*.mp4)", "ASR", "44100 Hz"));  // joins its section
  EXPECT_EQ(Bytes(), "[New (*.mp4)]\r\nvbrn=900 kbps\r\nASR=44100 Hz\r\n[Other]\r\nAC=1 Channel Mono\r\n");
  EXPECT_EQ(ReadProfileString(path, "NEW (*.mp4)", "VBRN", ""), "900 kbps");
}

TEST_F(PrivateProfile, WriteKeepsOtherLinesAndLfEnds) {
  Write("; mine\n[S]\n  a = 1 \n\n[T]\nb=2\n");
  ASSERT_TRUE(WriteProfileString(path, "S", "c", "3"));
  // The new key goes after the section's last key line and before the blank line. The file's "\n"
  // ends are kept.
  EXPECT_EQ(Bytes(), "; mine\n[S]\n  a = 1 \nc=3\n\n[T]\nb=2\n");
}

TEST_F(PrivateProfile, WriteRefusesLineBreaksAndLeavesFile) {
  Write("[S]\r\na=1\r\n");
  // A line break in a value or a section name could inject new lines, so the write is refused and
  // the file is left untouched.
  EXPECT_FALSE(WriteProfileString(path, "S", "a", "x\r\n[Evil]"));
  EXPECT_FALSE(WriteProfileString(path, "S]\n[T", "a", "x"));
  EXPECT_FALSE(WriteProfileString(dir.filePath("no/such/folder/p.ini"), "S", "a", "1"));
  EXPECT_EQ(Bytes(), "[S]\r\na=1\r\n");
}

}  // namespace

namespace {

// A file made in an 8-bit Windows code page keeps every byte it had: it is
// read in Windows-1252 and written back in it.
TEST_F(PrivateProfile, WindowsCodePageFileKeepsItsBytes) {
  const QByteArray before = "[Caf\xE9 (*.mp4)]\r\nVideoSize=320*240\r\nNote=\x80 \x81\xFF\r\n";
  Write(before);
  // The capitalised lookup below still finds the section, so case folding also covers the accented
  // letter.
  EXPECT_EQ(ReadSectionNames(path), QStringList{QString::fromUtf8("Caf\xC3\xA9 (*.mp4)")});
  EXPECT_EQ(ReadProfileString(path, QString::fromUtf8("CAF\xC3\x89 (*.mp4)"), "Note", ""),
            QString::fromUtf8("\xE2\x82\xAC \xC2\x81\xC3\xBF"));

  // A new section is appended in the same code page the file was read in.
  ASSERT_TRUE(WriteProfileString(path, QString::fromUtf8("Cr\xC3\xA8me (*.mp4)"), "VBR", "512 kbps"));
  EXPECT_EQ(Bytes(), before + "[Cr\xE8me (*.mp4)]\r\nVBR=512 kbps\r\n");

  // A character the code page cannot hold is refused; the file stays.
  EXPECT_FALSE(WriteProfileString(path, QString::fromUtf8("\xE4\xB8\xAD (*.mp4)"), "VBR", "1"));
  EXPECT_EQ(Bytes(), before + "[Cr\xE8me (*.mp4)]\r\nVBR=512 kbps\r\n");
}

// Each case writes b=2 into [S]. In the second case the added line ends in "\n" like the section
// header, though a=1 ends in "\r\n". A file with no final line end gets one before the new section
// is added. UTF-8 bytes in a value stay as they were.
TEST_F(PrivateProfile, WriteKeepsMarkMixedEndsAndLastLine) {
  struct Case {
    QByteArray before, after;
  } cases[] = {
      {"\xEF\xBB\xBF[S]\r\na=1\r\n", "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\n"},
      {"[S]\na=1\r\n[T]\rc=3", "[S]\na=1\r\nb=2\n[T]\rc=3"},
      {"[T]\r\nc=3", "[T]\r\nc=3\r\n[S]\r\nb=2\r\n"},
      {"[S]\r\na=\xC3\xA9\r\n", "[S]\r\na=\xC3\xA9\r\nb=2\r\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    ASSERT_TRUE(WriteProfileString(path, "S", "b", "2"));
    EXPECT_EQ(Bytes(), c.after) << c.before.toStdString();
  }
}

}  // namespace
