/*
 * Answers questions about the profile library from names and INI files: which names are built in,
 * where a name sits in a list, which INI file and library path serve a position, and what
 * extension a name carries. Section values are read through ReadProfileString, and the quality
 * level picks between the H, N and L bit-rate keys. A job's bit rate is turned back into a level
 * by comparing its kbps number with the profile's normal rate.
 */
#include "profiles/profile_library.h"

#include <limits>
#include <optional>

#include "profiles/private_profile.h"

namespace kiru::profiles {

const QStringList& BuiltInProfileNames() {
  // The 14 entries match BuiltInProfileCount, which ProfileIniFor and LibraryFileOf compare
  // positions with, so an entry added here has to raise that constant too; the list is built once,
  // on the first call.
  static const QStringList names = {
      QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)"),
      QStringLiteral("dEdo MPEG-4 Mini 320x240 (*.mp4)"),
      QStringLiteral("dEdo MPEG-4 640x480 (*.mp4)"),
      QStringLiteral("dEdo nano MPEG-4 320x240 (*.mp4)"),
      QStringLiteral("dEdo nano MPEG-4 Mini 320x240 (*.mp4)"),
      QStringLiteral("dEdo nano MPEG-4 640x480 (*.mp4)"),
      QStringLiteral("dEdo touch MPEG-4 (*.mp4)"),
      QStringLiteral("dEdo touch MPEG-4 480P (*.mp4)"),
      QStringLiteral("dEdo touch MPEG-4 Wide Screen (*.mp4)"),
      QStringLiteral("dEdo touch MPEG-4 320x240 (*.mp4)"),
      QStringLiteral("dEdo Video2 For TV (*.mp4)"),
      QStringLiteral("Custom dEdo Video (*.mp4)"),
      QStringLiteral("dEdo H.264 320x240 (*.mp4)"),
      QStringLiteral("dEdo H.264 640x480 (*.mp4)"),
  };
  return names;
}

// Linear scan from the front, so with duplicate names the first wins; an empty list or no match
// gives -1.
int ProfilePositionOf(const QStringList& profileList, const QString& name) {
  for (int i = 0; i < profileList.size(); ++i)
    if (profileList[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The -1 that ProfilePositionOf gives for an unknown name is below BuiltInProfileCount, so such a
// name reads from configIni.
QString ProfileIniFor(int position, const QString& configIni, const QString& userProfileIni) {
  return position < BuiltInProfileCount ? configIni : userProfileIni;
}

QString OutputExtOf(const QString& profileName) {
  const qsizetype open = profileName.indexOf(QStringLiteral("(*."));
  if (open >= 0) {
    // For "ab (*.mp4)", open is 3, so mid starts at 5 (the ".") and takes 10-3-3 = 4 characters,
    // giving ".mp4" and dropping the final ")"; a name not ending in ")" still loses its last
    // character.
    const QString ext = profileName.mid(open + 2, profileName.size() - open - 3);
    // A lone "." (as in "(*.)") or an empty cut (a name ending right after "(*.") is too short and
    // falls through to ".mp4".
    if (ext.size() > 1) return ext;
  }
  return QStringLiteral(".mp4");
}

QString LibraryFileOf(int position, const QString& filename, const QString& appDir) {
  // appDir is prepended with no separator added, so it needs its own trailing one unless filename
  // starts with one.
  return position < BuiltInProfileCount ? appDir + filename : filename;
}

QString ReadLibraryFileName(const QString& iniFile, const QString& profileName) {
  // The largest int as room keeps the whole value; the empty default makes a missing key give an
  // empty path.
  return ReadProfileString(iniFile, profileName, QStringLiteral("filename"), QString(),
                           std::numeric_limits<int>::max());
}

// Checks run in this order and the first one that fails is reported, so a name holding both "/"
// and "]" reports "/"; an empty name passes every check.
QString LibraryNameProblem(const QString& name) {
  if (name.contains(u'/')) return QStringLiteral("a profile name cannot hold \"/\"");
  if (name.startsWith(u'.')) return QStringLiteral("a profile name cannot begin with \".\"");
  if (name.contains(u']')) return QStringLiteral("a profile name cannot hold \"]\"");
  // Each UTF-16 unit is tested; tab, newline and the other Cc characters are Other_Control.
  for (QChar c : name)
    if (c.category() == QChar::Other_Control) return QStringLiteral("a profile name cannot hold control characters");
  return QString();
}

QString QualityLevelText(QualityLevel level) {
  // A value outside the three cases leaves the switch like Normal and gives "Normal"; the two key
  // functions below fall back to their N keys the same way.
  switch (level) {
    case QualityLevel::High:
      return QStringLiteral("High");
    case QualityLevel::Low:
      return QStringLiteral("Low");
    case QualityLevel::Normal:
      break;
  }
  return QStringLiteral("Normal");
}

QString VideoRateKey(QualityLevel level) {
  switch (level) {
    case QualityLevel::High:
      return QStringLiteral("VBRH");
    case QualityLevel::Low:
      return QStringLiteral("VBRL");
    case QualityLevel::Normal:
      break;
  }
  return QStringLiteral("VBRN");
}

QString AudioRateKey(QualityLevel level) {
  switch (level) {
    case QualityLevel::High:
      return QStringLiteral("ABRH");
    case QualityLevel::Low:
      return QStringLiteral("ABRL");
    case QualityLevel::Normal:
      break;
  }
  return QStringLiteral("ABRN");
}

QString ReadVideoBitRate(const QString& iniFile, const QString& profileName, QualityLevel level) {
  return ReadProfileString(iniFile, profileName, VideoRateKey(level), DefaultVideoBitRate);
}

QString ReadAudioBitRate(const QString& iniFile, const QString& profileName, QualityLevel level) {
  return ReadProfileString(iniFile, profileName, AudioRateKey(level), DefaultAudioBitRate);
}

ProfileValues ReadProfileValues(const QString& iniFile, const QString& profileName, QualityLevel video,
                                QualityLevel audio) {
  // Plain keys are read with the default room IniReadRoom; the bit rates go through the
  // level-keyed readers instead.
  const auto read = [&](const char* key, const QString& fallback) {
    return ReadProfileString(iniFile, profileName, QString::fromLatin1(key), fallback);
  };
  ProfileValues v;
  v.videoSize = read("VideoSize", QString());
  v.frameRate = read("VFR", QStringLiteral("Auto"));
  v.videoCodec = read("VideoCodec", QString());
  v.videoBitRate = ReadVideoBitRate(iniFile, profileName, video);
  v.sampleRate = read("ASR", QStringLiteral("44100 Hz"));
  v.channels = read("AC", QStringLiteral("2 Channels Stereo"));
  v.audioCodec = read("AudioCodec", QString());
  v.audioBitRate = ReadAudioBitRate(iniFile, profileName, audio);
  return v;
}

namespace {

// The whole number in front of the first "kbps" ("1200 kbps" gives 1200).
std::optional<long long> KbpsNumber(const QString& rate) {
  // Only the first "kbps" counts and the match is case-sensitive; the text before it is trimmed,
  // so "1200kbps" also gives 1200, while "kbps" alone or "fast kbps" fails toLongLong.
  const qsizetype at = rate.indexOf(QStringLiteral("kbps"));
  if (at < 0) return std::nullopt;
  bool ok = false;
  const long long n = rate.left(at).trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

QString QualityLevelOf(const QString& jobRate, const QString& normalRate) {
  const auto job = KbpsNumber(jobRate);
  const auto normal = KbpsNumber(normalRate);
  // Either side without a number gives empty rather than a guess. Example: job "1500 kbps" against
  // normal "1200 kbps" gives 1500 > 1200, so "High".
  if (!job || !normal) return QString();
  if (*job > *normal) return QualityLevelText(QualityLevel::High);
  if (*job < *normal) return QualityLevelText(QualityLevel::Low);
  return QualityLevelText(QualityLevel::Normal);
}

}  // namespace kiru::profiles
