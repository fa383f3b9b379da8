// The program's own folder and the per-user working folder, settled once at
// start-up and only read afterwards.
#pragma once

#include <QString>

namespace kiru {
namespace platform {
class Dialogs;
class FileSystem;
}  // namespace platform

struct WorkingFolders {
  QString appDir;          // folder of the executable
  QString homeDir;         // the user's home folder: where "~/KIRU" lives
  QString userDir;         // normally <documents folder>/KIRU/KIRU dEdo Video Converter
  QString profileDir;      // normally userDir + "/profile"
  QString configIni;       // appDir + "/Config/config.ini"
  QString userProfileIni;  // profileDir + "/userprofile.ini"
  QString destinationIni;  // profileDir + "/destination.ini"
  // This user's cache folder of the program: scratch files. The program's own
  // folder may be read-only and shared by every user.
  QString cacheDir;  // ~/.cache/kiru-dedo-video-converter
};

struct WorkingFoldersOutcome {
  // No usable place for the working folder: the user has been told "User
  // path is not valid!..." and the program must end.
  bool terminate = false;
  WorkingFolders folders;
};

inline const QString CacheFolderName = QStringLiteral("kiru-dedo-video-converter");
inline const QString FallbackUserName = QStringLiteral("KIRU_USER");
inline const QString UserPathNotValidText = QStringLiteral("User path is not valid!\r\n\r\nProgram terminate!");

// Creates the missing levels of the working folder; a level that can't be
// made is reported in a box captioned `caption` and skipped.
WorkingFoldersOutcome SettleWorkingFolders(platform::FileSystem& fs, platform::Dialogs& dialogs,
                                           const QString& caption);

}  // namespace kiru
