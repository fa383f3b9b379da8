// The fakes' bundle with the real file system and process service swapped
// in, and a user's working folders: for tests and benchmarks that run the
// real tools of build/bin (KIRU_APPDIR).
#pragma once

#include <QDir>

#include "app/working_folders.h"
#include "fakes/fake_platform.h"

namespace kiru::fakes {

inline platform::Platform RealToolsPlatform(FakePlatform& fake, platform::FileSystem& fileSystem,
                                            platform::Processes& processes) {
  return {fake.dialogs,        fake.shell, fileSystem,          processes,
          fake.singleInstance, fake.power, fake.foreignWindows, fake.notices};
}

// The working folders of a user whose home folder is `home`, as the program
// settles them at start-up, with the profile and cache folders made; the
// program's own folder is build/bin.
inline WorkingFolders RealToolsFolders(const QString& home) {
  WorkingFolders folders;
  folders.appDir = QStringLiteral(KIRU_APPDIR);
  folders.homeDir = home;
  folders.userDir = home + QStringLiteral("/Documents/KIRU/KIRU dEdo Video Converter");
  folders.profileDir = folders.userDir + QStringLiteral("/profile");
  folders.configIni = folders.appDir + QStringLiteral("/Config/config.ini");
  folders.userProfileIni = folders.profileDir + QStringLiteral("/userprofile.ini");
  folders.destinationIni = folders.profileDir + QStringLiteral("/destination.ini");
  folders.cacheDir = home + QStringLiteral("/.cache/") + CacheFolderName;
  QDir().mkpath(folders.profileDir);
  QDir().mkpath(folders.cacheDir);
  return folders;
}

}  // namespace kiru::fakes
