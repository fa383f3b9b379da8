// The profile library: the built-in profile names, which INI file holds a
// profile, the keys of a profile section with their defaults, the output
// extension a profile name carries, and the quality levels.
#pragma once

#include <QString>
#include <QStringList>

namespace kiru::profiles {

inline constexpr int BuiltInProfileCount = 14;

// The built-in profiles in list order (positions 0 to 13). New ones go at
// the end: users know the first ones by their place in the list.
const QStringList& BuiltInProfileNames();

// Position of the first list entry equal to name without regard to case, or
// -1 (a name not in the list counts as built-in).
int ProfilePositionOf(const QStringList& profileList, const QString& name);

// configIni for positions below BuiltInProfileCount, userProfileIni above.
QString ProfileIniFor(int position, const QString& configIni, const QString& userProfileIni);

// ".mp4" for "dEdo MPEG-4 320x240 (*.mp4)": from the "." after the first "(*."
// up to, not including, the name's last character. A name typed by hand
// without "(*." (or with nothing after it) gives ".mp4", the container every
// profile makes, so its outputs still get a name the encoder understands.
QString OutputExtOf(const QString& profileName);

// Full path of a profile's library file: the built-in profiles' filename
// value is relative to appDir (appended directly), a user profile's is full.
QString LibraryFileOf(int position, const QString& filename, const QString& appDir);

// The `filename` value of a profile's section, read whole: a library path
// cut short names no file.
QString ReadLibraryFileName(const QString& iniFile, const QString& profileName);

// Why a name typed for Save as can't name a library file in the profile
// folder, or empty when it can. The name is a file name there, so "/" would
// leave the folder, a leading "." would hide the file (or, as ".." or ".",
// name a folder), a control character can't be typed back, and "]" would end
// the profile's section name early in the INI file.
QString LibraryNameProblem(const QString& name);

// Quality selector positions.
enum class QualityLevel { High = 0, Normal = 1, Low = 2 };

QString QualityLevelText(QualityLevel level);  // "High", "Normal", "Low"
QString VideoRateKey(QualityLevel level);      // VBRH, VBRN, VBRL
QString AudioRateKey(QualityLevel level);      // ABRH, ABRN, ABRL

inline const QString DefaultVideoBitRate = QStringLiteral("1200 kbps");
inline const QString DefaultAudioBitRate = QStringLiteral("128 kbps");

// The encoding values of one profile section for the given levels, each with
// its key's default, as read (cut to the read room, not yet to job fields).
struct ProfileValues {
  QString videoSize;
  QString frameRate;
  QString videoCodec;
  QString videoBitRate;
  QString sampleRate;
  QString channels;
  QString audioCodec;
  QString audioBitRate;
};

ProfileValues ReadProfileValues(const QString& iniFile, const QString& profileName, QualityLevel video,
                                QualityLevel audio);

QString ReadVideoBitRate(const QString& iniFile, const QString& profileName, QualityLevel level);
QString ReadAudioBitRate(const QString& iniFile, const QString& profileName, QualityLevel level);

// Which level a job's bit rate ("1500 kbps") stands for against the profile's
// normal rate: "High" above it, "Low" below, "Normal" equal. Empty when either
// text has no whole number in front of "kbps": the caller leaves its selector.
QString QualityLevelOf(const QString& jobRate, const QString& normalRate);

}  // namespace kiru::profiles
