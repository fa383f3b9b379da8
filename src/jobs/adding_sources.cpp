// Adding sources: the Add button, dropped files and the probe of each file
// by the encoder tool, which decides whether a file becomes a job.
#include "app/app_identity.h"
#include "app/main_window.h"
#include "jobs/drop_files_hook.h"
#include "jobs/job_list.h"
#include "jobs/probe_output.h"
#include "jobs/probe_run.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "profiles/profile_jobs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace kiru {

namespace {

const QString NotValidHead = QStringLiteral("Video or audio file: ");

// The absolute path, without the trailing "/" a dropped folder may carry.
QString AbsoluteSource(const QString& file) {
  // The size > 1 guard keeps the root "/" itself from being chopped to an empty path.
  QString path = QFileInfo(file).absoluteFilePath();
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

// Drops are accepted on the list, on its viewport, which receives a list view's drag events, and
// on the panel behind it; a single application-wide filter handles all of them.
void TForm1::setUpAdding() {
  connect(addButton, &QAbstractButton::clicked, this, &TForm1::addButtonClick);
  for (QWidget* target : {static_cast<QWidget*>(listview), listview->viewport(), static_cast<QWidget*>(listPanel)})
    target->setAcceptDrops(true);
  qApp->installEventFilter(new jobs::DropFilesHook(this));
}

// The list is shown before the dialog opens and hidden again if no file became a job. The probe's
// scratch file in the cache folder is removed once every chosen file has been probed.
void TForm1::addButtonClick() {
  const QString profileIni = ProfileIniFor(profileBox->currentIndex());
  listview->show();
  const QStringList files = platform().dialogs.openFiles(QString(), QString(), QStringLiteral("All Files (*)"), true);
  for (const QString& file : files) AddSource(file, profileIni);
  if (listview->count() == 0) listview->hide();
  const QString scratch = jobs::ProbeScratchFile(folders().cacheDir);
  if (QFile::exists(scratch)) QFile::remove(scratch);
}

// The profile file is chosen once for the whole drop, and each path then goes through the same
// AddSource as the Add button.
void TForm1::AddDroppedFiles(const QStringList& paths) {
  if (listview->isHidden()) listview->show();
  const QString profileIni = ProfileIniFor(profileBox->currentIndex());
  for (const QString& path : paths) AddSource(path, profileIni);
  if (listview->count() == 0) listview->hide();
}

// Each file is probed by the encoder tool. A probe that cannot start gives a plain message, while
// a timed-out probe or output that ParseProbeOutput refuses gives an information notice; in both
// cases no row is added. An accepted file gets a job that starts at 00:00:00 with the whole probed
// duration as its length, the profile's settings and an output name unique in the destination.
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
    platform().dialogs.ask(QStringLiteral("Information"),
                           NotValidHead + u'"' + source + u'"' + QStringLiteral("  is not valid and fails to load. "),
                           platform::DialogIcon::Information, platform::DialogButton::Yes, NoticePosition());
    return;
  }

  // The folder is settled before the name is made unique, so the name is
  // free in the folder the output really goes to.
  const QString profileName = profileBox->currentText();
  const QString ext = profiles::OutputExtOf(profileName);
  EnsureDestination();
  const QString outputPath = output::MakeUniqueOutputPath(
      fs, output::JoinOutputPath(DestinationFolder(), output::WithOutputExt(name, ext)), ext);

  jobs::TStartRecord job;
  job.SourcePath = source;
  job.SourceDuration = probe.duration;
  job.StartTime = QStringLiteral("00:00:00");
  job.ClipLength = probe.duration;
  job.SourceWidth = probe.width;
  job.SourceHeight = probe.height;
  profiles::FillJobFromProfile(job, profileName, profileIni, profiles::LevelAt(VQualityBtn->currentIndex()),
                               profiles::LevelAt(AQualityBtn->currentIndex()));
  const QString size = job.VideoSize;
  // A profile video size containing neither "x" nor "*" is replaced by the source's own size, e.g.
  // a width of 1280 and a height of 720 give "1280x720".
  if (!size.contains(u'x') && !size.contains(u'*'))
    job.VideoSize = QStringLiteral("%1x%2").arg(probe.width).arg(probe.height);
  job.OutputPath = outputPath;
  job.ZoomMode = jobs::ZoomKeepOriginal;
  job.Volume = 100;

  // A disabled Trim button shows that the list was empty before this add. Only then are the job
  // buttons enabled, and Start only while Timer1 is not running.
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
