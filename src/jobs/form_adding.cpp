// Adding sources: the Add button, dropped files and the probe of each file
// by the encoder tool, which decides whether a file becomes a job.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <optional>
#include <utility>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "convert/frame_fit.h"
#include "jobs/drop_files_hook.h"
#include "jobs/dropped_items.h"
#include "jobs/job_list.h"
#include "jobs/probe_output.h"
#include "jobs/probe_run.h"
#include "jobs/source_types.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "profiles/private_profile.h"
#include "profiles/profile_jobs.h"

namespace kiru {

namespace {

const QString NotValidHead = QStringLiteral("Video or audio file: ");

// The folder the Add dialog last took files from, kept between runs in the
// user's settings file beside the profile files.
const QString SettingsFileName = QStringLiteral("settings.ini");
const QString AddSection = QStringLiteral("Add");
const QString LastFolderKey = QStringLiteral("LastFolder");
constexpr int FolderReadRoom = 4096;

// How often files given while a dialog is open look again.
constexpr int GivenFilesRetryMs = 250;
// How often files given at start-up look whether the window is on the
// screen yet.
constexpr int ShowWaitMs = 20;

// The absolute path, without the trailing "/" a dropped folder may carry.
QString AbsoluteSource(const QString& file) {
  QString path = QFileInfo(file).absoluteFilePath();
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

void TForm1::setUpAdding() {
  connect(addButton, &QAbstractButton::clicked, this, &TForm1::addButtonClick);
  qApp->installEventFilter(new jobs::DropFilesHook(this, {listview, listview->viewport(), listPanel},
                                                   [this](const QList<QUrl>& items) { AddDroppedFiles(items); }));
}

void TForm1::addButtonClick() {
  const QString profileIni = ProfileIniFor(profileBox->currentIndex());
  listview->show();
  const QStringList files = platform().dialogs.openFiles(QString(), AddStartFolder(), jobs::SourceFileFilter(), true);
  if (!files.isEmpty()) {
    platform::FileSystem& fs = platform().fileSystem;
    const QString settings = platform::joinPath(folders().profileDir, SettingsFileName);
    const std::optional<QByteArray> bytes = fs.readFile(settings);
    // A folder name the file can't hold (a line break) is simply not kept.
    if (const auto kept = profiles::WithProfileString(bytes.value_or(QByteArray()), AddSection, LastFolderKey,
                                                      platform::folderOf(files.constFirst()))) {
      QString problem;
      const bool written = fs.writeFile(settings, *kept, &problem);
      if (!written && !settingsWriteReported_)
        AppendLog(QStringLiteral("\r\nThe settings could not be saved in ") + settings + QStringLiteral(": ") +
                  problem + QStringLiteral(". The settings saved before stay.\r\n"));
      settingsWriteReported_ = !written;  // told once until a save succeeds
    }
  }
  AddFiles(files, profileIni);
}

QString TForm1::AddStartFolder() {
  platform::FileSystem& fs = platform().fileSystem;
  const std::optional<QByteArray> bytes = fs.readFile(platform::joinPath(folders().profileDir, SettingsFileName));
  const QString last =
      bytes ? profiles::ProfileStringOf(*bytes, AddSection, LastFolderKey, QString(), FolderReadRoom) : QString();
  return last.startsWith(u'/') && fs.folderExists(last) ? last : fs.homeFolder();
}

void TForm1::AddFiles(const QStringList& files, const QString& profileIni) {
  listview->show();
  AddWithProgress(files.size(), [&](qsizetype i) { AddSource(files.at(i), profileIni); });
  if (listview->count() == 0) listview->hide();
  platform().fileSystem.removeFile(jobs::ProbeScratchFile(folders().cacheDir));
}

void TForm1::AddGivenFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  givenFiles_ += files;
  QTimer::singleShot(0, this, &TForm1::AddWaitingGivenFiles);
}

void TForm1::AddWaitingGivenFiles() {
  if (givenFiles_.isEmpty()) return;
  // Never in the middle of another add (a rejection notice waits for its
  // answer in an event loop of its own) nor under an open dialog, whose job
  // must not change beneath it.
  if (adding_ || QApplication::activeModalWidget()) {
    QTimer::singleShot(GivenFilesRetryMs, this, &TForm1::AddWaitingGivenFiles);
    return;
  }
  // Nor before a window being shown is on the screen: the add holds the
  // window, which first shows itself and then how far the add has got.
  if (isVisible() && !isMinimized() && windowHandle() && !windowHandle()->isExposed()) {
    QTimer::singleShot(ShowWaitMs, this, &TForm1::AddWaitingGivenFiles);
    return;
  }
  const QStringList files = std::exchange(givenFiles_, {});
  AddFiles(files, ProfileIniFor(profileBox->currentIndex()));
}

void TForm1::AddDroppedFiles(const QList<QUrl>& items) {
  if (listview->isHidden()) listview->show();
  const QString profileIni = ProfileIniFor(profileBox->currentIndex());
  platform::FileSystem& fs = platform().fileSystem;
  const QString mounts = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/gvfs");
  const QList<jobs::DroppedItem> dropped = jobs::ResolveDroppedItems(
      items, mounts, [&fs](const QString& path) { return fs.fileExists(path) || fs.folderExists(path); });
  AddWithProgress(dropped.size(), [&](qsizetype i) {
    const jobs::DroppedItem& item = dropped.at(i);
    if (item.path.isEmpty())
      RejectSource(item.refused);
    else
      AddSource(item.path, profileIni);
  });
  if (listview->count() == 0) listview->hide();
}

void TForm1::AddWithProgress(qsizetype count, const std::function<void(qsizetype)>& addOne) {
  const bool outerAdding = std::exchange(adding_, true);
  const QString idleText = progressEdit->text();
  const QSize idleSize = progressEdit->size();
  for (qsizetype i = 0; i < count; ++i) {
    if (count > 1) {
      progressEdit->setText(QStringLiteral("Adding %1 of %2\u2026").arg(i + 1).arg(count));
      progressEdit->adjustSize();
      // Painted at once: the probes hold the GUI thread, and no input may be
      // handled in the middle of an add.
      progressEdit->repaint();
      listview->repaint();
    }
    addOne(i);
  }
  progressEdit->setText(idleText);
  progressEdit->resize(idleSize);
  adding_ = outerAdding;
}

void TForm1::RejectSource(const QString& shown) {
  platform().dialogs.ask(QStringLiteral("Information"),
                         NotValidHead + u'"' + shown + u'"' + QStringLiteral("  is not valid and fails to load. "),
                         platform::DialogIcon::Information, platform::DialogButton::Yes, NoticePosition());
}

void TForm1::AddSource(const QString& file, const QString& profileIni) {
  platform::FileSystem& fs = platform().fileSystem;
  const QString source = AbsoluteSource(file);
  const QString name = output::FileNamePart(source);

  const jobs::ProbeRun run = jobs::RunProbe(platform().processes, jobs::ProbeCommandLine(folders().cacheDir, source),
                                            toolChannels().ProbeLaunch, toolChannels().ProbeOutputPipe.readEnd);
  if (!run.started) {
    platform().dialogs.message(ApplicationTitle,
                               NotValidHead + name + QStringLiteral("  is not valid and fails to load."));
    return;
  }
  if (!run.text.isEmpty()) AppendLog(run.text);
  const jobs::ProbeResult probe = jobs::ParseProbeOutput(run.text);
  if (run.timedOut || !probe.accepted) {
    RejectSource(source);
    return;
  }

  // The folder is settled before the name is made unique, so the name is
  // free in the folder the output really goes to.
  const QString profileName = profileBox->currentText();
  const QString ext = profiles::OutputExtOf(profileName);
  EnsureDestination();
  const QString outputPath = FreeSourceDerivedPath(name, ext);

  jobs::TStartRecord job;
  job.SourcePath = source;
  job.SourceDuration = probe.duration;
  job.StartTime = QStringLiteral("00:00:00");
  job.ClipLength = probe.duration;
  job.SourceWidth = probe.width;
  job.SourceHeight = probe.height;
  profiles::FillJobFromProfile(job, profileName, profileIni, profiles::LevelAt(VQualityBtn->currentIndex()),
                               profiles::LevelAt(AQualityBtn->currentIndex()));
  job.VideoSize = convert::FrameSizeText(job.VideoSize, probe.width, probe.height);
  job.OutputPath = outputPath;
  job.ZoomMode = jobs::ZoomKeepOriginal;
  job.Volume = 100;

  const bool wasEmpty = !trimBtn->isEnabled();
  listview->addRow({name, jobs::FileSizeText(fs.fileSize(source), QLocale()), probe.duration,
                    output::FileNamePart(outputPath), jobs::StatusReady},
                   std::move(job));
  listview->fitColumns();
  if (wasEmpty) {
    trimBtn->setEnabled(true);
    CropBtn->setEnabled(true);
    effectBtn->setEnabled(true);
    if (!Timer1->isActive()) startButton->setEnabled(true);
    previewBtn->setEnabled(true);
  }
}

}  // namespace kiru
