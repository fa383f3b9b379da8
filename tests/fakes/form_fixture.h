// A main window on the fake platform with working folders of its own: the
// profile library is the shipped config.ini, the user files lie in a
// temporary folder, and the fake file system holds the home folder.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/main_window.h"
#include "fakes/fake_platform.h"
#include "jobs/job_list.h"

namespace kiru::testing {

// Bob's working folders for a window on the fake platform: the home folder
// and his profile folder live in the fake file system; the program's own
// folder (without skin files), the user profile file and the cache, which
// the window reads or writes through Qt, in `dir`.
inline WorkingFolders FakeUserFolders(const QTemporaryDir& dir) {
  WorkingFolders folders;
  folders.appDir = dir.filePath(QStringLiteral("app"));
  QDir().mkpath(folders.appDir);
  folders.homeDir = QStringLiteral("/home/bob");
  folders.userDir = QStringLiteral("/home/bob/Documents/KIRU/KIRU dEdo Video Converter");
  folders.profileDir = folders.userDir + QStringLiteral("/profile");
  folders.configIni = QStringLiteral(KIRU_SOURCE_DIR "/data/Config/config.ini");
  folders.userProfileIni = dir.filePath(QStringLiteral("userprofile.ini"));
  folders.destinationIni = folders.profileDir + QStringLiteral("/destination.ini");
  folders.cacheDir = dir.filePath(QStringLiteral("cache"));
  QDir().mkpath(folders.cacheDir);
  return folders;
}

struct FormFixture {
  QTemporaryDir dir;
  fakes::FakePlatform fake;
  WorkingFolders folders = FakeUserFolders(dir);
  std::unique_ptr<TForm1> form;

  FormFixture() {
    fake.fileSystem.home = folders.homeDir;
    fake.fileSystem.addFolderTree(folders.profileDir);
  }

  TForm1& make() {
    form = std::make_unique<TForm1>(fake.bundle, folders);
    form->move(100, 60);
    return *form;
  }

  // A job row as adding would leave it, without a probe.
  jobs::JobRow* addJob(const QString& sourceName, const QString& destination) {
    jobs::TStartRecord job;
    job.SourcePath = QStringLiteral("/v/") + sourceName;
    job.ProfileName = QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)");
    job.OutputExt = QStringLiteral(".mp4");
    job.OutputPath = QStringLiteral("/home/bob/KIRU/") + destination;
    return form->listview->addRow(
        {sourceName, QStringLiteral("1 MB"), QStringLiteral("00:00:10"), destination, jobs::StatusReady},
        std::move(job));
  }
};

}  // namespace kiru::testing
