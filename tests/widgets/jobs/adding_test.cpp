// Adding sources through the Add button and by dropping files, with the
// encoder's probe scripted on the fake platform.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "auxwin/log_window.h"
#include "fakes/form_fixture.h"
#include "profiles/profile_library.h"

using namespace kiru;

// Where the user's profiles begin in the profile lists.
constexpr int BuiltIns = profiles::BuiltInProfileCount;
using fakes::DialogCall;
using platform::DialogButton;

namespace {

// One mebibyte in bytes, so sizes such as 1536 * MiB read back as whole megabytes in the size
// column.
constexpr qint64 MiB = 1048576;

// Probe output for a 720x576 source lasting 00:01:23.45; the form reads the duration and
// resolution lines from it.
const QByteArray ClipProbe =
    "Input #0, avi, from '/v/clip.avi':\n  Duration: 00:01:23.45, start: 0.000000\n"
    "Resolution:  720x 576\n";

// Notice shown for a rejected source, quoting the path as given, with two spaces before "is" and a
// trailing space.
QString RejectText(const QString& path) {
  return QStringLiteral("Video or audio file: \"") + path + QStringLiteral("\"  is not valid and fails to load. ");
}

}  // namespace

// Each test gets a new fixture from init(), so scripted probes, queued dialog answers, and the
// recorded dialog and process calls never carry over between tests.
class AddingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::FormFixture> f_;

  // Scripts the fake process runner: a started command line that matches `match` yields `output`.
  // One script is registered per source the test adds.
  void probe(const QString& match, const QByteArray& output) { f_->fake.processes.script({match, {output}, 0}); }
  // Reads the five columns of a row in order: source, size, duration, destination and status, as
  // compared in the tests below.
  QStringList rowTexts(int index) const {
    QStringList texts;
    for (int c = 0; c < 5; ++c) texts << f_->form->listview->row(index)->text(c);
    return texts;
  }

 private slots:
  // The US English locale makes sizes group digits with a comma ("1,536 MB"). The /home/bob/KIRU
  // tree must exist before make() so that outputs are placed there.
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    f_ = std::make_unique<testing::FormFixture>();
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/home/bob/KIRU"));
    f_->make();
  }
  void cleanup() { f_.reset(); }

  // Walks the full Add path: open dialog, probe, log, row, job record, and buttons enabled.
  void addedFileBecomesReadyRowAndJob() {
    f_->fake.fileSystem.addFile(QStringLiteral("/v/clip.avi"), 1536 * MiB);
    f_->fake.dialogs.fileAnswers.push_back({QStringLiteral("/v/clip.avi")});
    probe(QStringLiteral("clip.avi"), ClipProbe);
    TForm1& form = *f_->form;
    QVERIFY(!form.trimBtn->isEnabled());

    // The fake answers the open dialog with the single queued path, so no real dialog blocks the
    // test.
    form.addButtonClick();

    const DialogCall& open = f_->fake.dialogs.calls.at(0);
    QCOMPARE(open.kind, DialogCall::Kind::OpenFiles);
    QVERIFY(open.multiple);
    // A valid file brings up only the open-files dialog and no message box.
    QCOMPARE(f_->fake.dialogs.calls.size(), size_t(1));  // no box
    // The probe encodes a 0.001 s piece of the source into inadd.wmv in the cache folder. The
    // whole string, including the double space, must match.
    QCOMPARE(f_->fake.processes.starts.at(0).commandLine,
             QStringLiteral("zentrix kdv -y -i \"/v/clip.avi\" -t 0.001  \"") + f_->folders.cacheDir +
                 QStringLiteral("/inadd.wmv\""));
    // The probe runs with the same standard-output setting as the form's ProbeLaunch channel.
    QCOMPARE(f_->fake.processes.starts.at(0).launch.standardOutput, form.toolChannels().ProbeLaunch.standardOutput);
    QVERIFY(form.logFrm()->text().contains(QStringLiteral("Duration: 00:01:23.45")));

    QCOMPARE(form.listview->count(), 1);
    QVERIFY(form.listview->isVisibleTo(&form));
    // Worked example: 1536 * 1048576 bytes shows as "1,536 MB". "Duration: 00:01:23.45" becomes
    // "00:01:23". clip.avi takes the .mp4 extension of profile 0.
    QCOMPARE(rowTexts(0), QStringList({"clip.avi", "1,536 MB", "00:01:23", "clip.mp4", "ready"}));
    const jobs::TStartRecord& job = form.listview->row(0)->record;
    QCOMPARE(job.SourcePath, QStringLiteral("/v/clip.avi"));
    QCOMPARE(job.SourceDuration, QStringLiteral("00:01:23"));
    QCOMPARE(job.StartTime, QStringLiteral("00:00:00"));
    QCOMPARE(job.ClipLength, QStringLiteral("00:01:23"));
    QCOMPARE(job.SourceWidth, 720);
    QCOMPARE(job.SourceHeight, 576);
    QCOMPARE(job.ProfileName.text(), QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)"));
    QCOMPARE(job.OutputExt.text(), QStringLiteral(".mp4"));
    QCOMPARE(job.VideoSize.text(), QStringLiteral("320*240"));
    QCOMPARE(job.VideoCodec.text(), QStringLiteral("mpeg4"));
    QCOMPARE(job.VideoBitRate.text(), QStringLiteral("512 kbps"));  // Normal
    QCOMPARE(job.AudioBitRate.text(), QStringLiteral("128 kbps"));
    QCOMPARE(job.OutputPath.text(), QStringLiteral("/home/bob/KIRU/clip.mp4"));
    // Defaults for a new job: zoom mode 1, no crop and volume 100.
    QCOMPARE(job.ZoomMode, 1);
    QVERIFY(job.CropTop.isEmpty() && job.CropLeft.isEmpty() && job.CropRight.isEmpty() && job.CropBottom.isEmpty());
    QCOMPARE(job.Volume, 100);
    // All five job buttons turn on once a row exists; trimBtn was still off before the click.
    for (QWidget* w : {static_cast<QWidget*>(form.trimBtn), static_cast<QWidget*>(form.CropBtn),
                       static_cast<QWidget*>(form.effectBtn), static_cast<QWidget*>(form.startButton),
                       static_cast<QWidget*>(form.previewBtn)})
      QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
  }

  // Output names move past files that already exist in the destination folder.
  void namesStepOverExistingOutputs() {
    f_->fake.fileSystem.addFile(QStringLiteral("/home/bob/KIRU/clip.mp4"));
    f_->fake.fileSystem.addFile(QStringLiteral("/home/bob/KIRU/clip(new).mp4"));
    f_->fake.fileSystem.addFile(QStringLiteral("/home/bob/KIRU/my.mp4.mp4"));
    probe(QStringLiteral("clip.avi"), ClipProbe);
    probe(QStringLiteral("my.mp4.avi"), ClipProbe);
    const QString ini = f_->form->ProfileIniFor(0);
    f_->form->AddSource(QStringLiteral("/v/clip.avi"), ini);
    f_->form->AddSource(QStringLiteral("/v/my.mp4.avi"), ini);
    // clip.mp4 and clip(new).mp4 both exist, so "(new)" is appended a second time, giving
    // clip(new)(new).mp4.
    QCOMPARE(f_->form->listview->row(0)->text(jobs::ColDestination), QStringLiteral("clip(new)(new).mp4"));
    // For my.mp4.avi, only the last extension is replaced: my.mp4.mp4 exists, so the result is
    // my.mp4(new).mp4 and not a name built from the first dot.
    QCOMPARE(f_->form->listview->row(1)->text(jobs::ColDestination), QStringLiteral("my.mp4(new).mp4"));
    QCOMPARE(f_->form->listview->row(1)->record.OutputPath.text(), QStringLiteral("/home/bob/KIRU/my.mp4(new).mp4"));
  }

  // Four probe outputs that each reject a file: no duration line, a zero duration, "Unsupported"
  // despite a duration, and an unknown format.
  void rejectedFilesGetTheNoticeAndNoRow_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("no duration") << QByteArray("Input #0, matroska\n");
    QTest::newRow("zero duration") << QByteArray("Duration: 00:00:00.00, start: 0\n");
    QTest::newRow("unsupported") << QByteArray("Duration: 00:00:08.00\nUnsupported codec\n");
    QTest::newRow("unknown") << QByteArray("Unknown format\n");
  }
  // The rejected middle file leaves a gap: the files on either side are still added, in their
  // chosen order.
  void rejectedFilesGetTheNoticeAndNoRow() {
    QFETCH(QByteArray, output);
    probe(QStringLiteral("one.avi"), ClipProbe);
    probe(QStringLiteral("two.avi"), output);
    probe(QStringLiteral("three.avi"), ClipProbe);
    f_->fake.dialogs.fileAnswers.push_back(
        {QStringLiteral("/v/one.avi"), QStringLiteral("/v/two.avi"), QStringLiteral("/v/three.avi")});
    f_->form->addButtonClick();

    QCOMPARE(f_->form->listview->count(), 2);
    QCOMPARE(f_->form->listview->row(0)->caption(), QStringLiteral("one.avi"));
    QCOMPARE(f_->form->listview->row(1)->caption(), QStringLiteral("three.avi"));
    // Index 1 because calls[0] is the open-files dialog.
    const DialogCall& box = f_->fake.dialogs.calls.at(1);
    QCOMPARE(box.kind, DialogCall::Kind::Ask);
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.text, RejectText(QStringLiteral("/v/two.avi")));
    QCOMPARE(box.icon, platform::DialogIcon::Information);
    QCOMPARE(box.buttons, platform::DialogButtons(DialogButton::Yes));
    // The notice is placed at the form's frame top-left moved by (310, 150).
    QCOMPARE(box.topLeft, std::optional<QPoint>(f_->form->frameGeometry().topLeft() + QPoint(310, 150)));
  }

  // An empty probe still adds a row, while a probe tool that fails to start adds none and shows a
  // different notice.
  void silentProbeAndToolThatWontStart() {
    probe(QStringLiteral("quiet.mkv"), QByteArray());
    fakes::FakeProcesses::Script broken;
    broken.match = QStringLiteral("broken.mkv");
    broken.fails = true;
    f_->fake.processes.script(broken);
    const QString ini = f_->form->ProfileIniFor(0);
    f_->form->AddSource(QStringLiteral("/v/quiet.mkv"), ini);
    f_->form->AddSource(QStringLiteral("/v/broken.mkv"), ini);

    QCOMPARE(f_->form->listview->count(), 1);
    // No file was registered for /v/quiet.mkv, so the size column holds only the unit. Without a
    // duration, the duration column and ClipLength read "--:--:--".
    QCOMPARE(rowTexts(0), QStringList({"quiet.mkv", " MB", "--:--:--", "quiet.mp4", "ready"}));
    QCOMPARE(f_->form->listview->row(0)->record.ClipLength, QStringLiteral("--:--:--"));
    // Empty probe output puts nothing in the log.
    QVERIFY(!f_->form->logFrm()->text().contains(QStringLiteral("quiet")));
    // The notice for a failed start uses the bare file name, without quotes, unlike RejectText.
    QCOMPARE(f_->fake.dialogs.texts(),
             QStringList({"Video or audio file: broken.mkv  is not valid and fails to load."}));
    QCOMPARE(f_->fake.dialogs.last().caption, QStringLiteral("KIRU dEdo Video Converter"));
  }

  // The user profile file uses CRLF lines. Its second section reuses a built-in name, yet the list
  // gains only BuiltIns + 2 entries and the built-in settings win.
  void userProfileWithSourceSize() {
    {
      QFile ini(f_->folders.userProfileIni);
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write(
          "[Mine (*.avi)]\r\nVideoSize=Auto\r\nVBRN=700 kbps\r\n"
          "[dEdo MPEG-4 320x240 (*.mp4)]\r\nVBRN=1 kbps\r\n");
    }
    f_->make();  // the list reads the user profiles at start-up
    QCOMPARE(f_->form->profileBox->count(), BuiltIns + 2);
    QCOMPARE(f_->form->profileBox->itemText(BuiltIns), QStringLiteral("Mine (*.avi)"));
    QCOMPARE(f_->form->profileBox->currentIndex(), 0);
    f_->form->profileBox->setCurrentIndex(BuiltIns);
    probe(QStringLiteral("pal.mpg"), ClipProbe);
    f_->fake.dialogs.fileAnswers.push_back({QStringLiteral("/v/pal.mpg")});
    f_->form->addButtonClick();
    const jobs::TStartRecord& job = f_->form->listview->row(0)->record;
    // VideoSize=Auto takes the source's 720x576, written with "x", while the built-in shows
    // "320*240". The output extension .avi comes from the profile name.
    QCOMPARE(job.VideoSize.text(), QStringLiteral("720x576"));
    QCOMPARE(job.VideoBitRate.text(), QStringLiteral("700 kbps"));
    // FrameRate is not in the section and reads "Auto".
    QCOMPARE(job.FrameRate.text(), QStringLiteral("Auto"));
    QCOMPARE(job.OutputPath.text(), QStringLiteral("/home/bob/KIRU/pal.avi"));

    // The same name in the built-in library is the built-in profile.
    f_->form->profileBox->setCurrentIndex(0);
    // An empty probe is enough here; only the profile values of the new row are checked.
    probe(QStringLiteral("b.mpg"), QByteArray());
    f_->form->AddSource(QStringLiteral("/v/b.mpg"), f_->form->ProfileIniFor(0));
    QCOMPARE(f_->form->listview->row(1)->record.VideoSize.text(), QStringLiteral("320*240"));
    QCOMPARE(f_->form->listview->row(1)->record.VideoBitRate.text(), QStringLiteral("512 kbps"));
  }

  // A destination folder missing from the fake file system is quietly replaced by the user folder,
  // and no dialog appears.
  void missingDestinationFallsBackToUserDir() {
    f_->form->pathdir->setText(QStringLiteral("/home/bob/Work/Out"));
    probe(QStringLiteral("clip.avi"), ClipProbe);
    f_->form->AddSource(QStringLiteral("/v/clip.avi"), f_->form->ProfileIniFor(0));
    QCOMPARE(f_->form->pathdir->text(), f_->folders.userDir);
    QCOMPARE(f_->form->listview->row(0)->record.OutputPath.text(), f_->folders.userDir + "/clip.mp4");
    QVERIFY(f_->fake.dialogs.calls.empty());
  }

  // While Timer1 runs, a new row turns on the edit buttons but leaves Start off.
  void startStaysOffDuringABatch() {
    f_->form->Timer1->start();
    probe(QStringLiteral("clip.avi"), ClipProbe);
    f_->form->AddSource(QStringLiteral("/v/clip.avi"), f_->form->ProfileIniFor(0));
    // The timer is stopped before the checks, yet Start stays off, so the state was set while
    // adding.
    f_->form->Timer1->stop();
    QVERIFY(f_->form->trimBtn->isEnabled());
    QVERIFY(!f_->form->startButton->isEnabled());
  }

  // Files from the command line or a later start: probed and added like
  // chosen files, in their order, with the same notices.
  void givenFilesAreAddedAsTheAddButtonAddsThem() {
    // The middle file is rejected, and the second AddGivenFiles call comes after the first in the
    // queue.
    probe(QStringLiteral("one.avi"), ClipProbe);
    probe(QStringLiteral("two.avi"), QByteArrayLiteral("Unknown format\n"));
    probe(QStringLiteral("three.avi"), ClipProbe);
    // The probe's scratch file exists beforehand so that its removal after the given files can be
    // checked.
    const QString scratch = f_->folders.cacheDir + QStringLiteral("/inadd.wmv");
    f_->fake.fileSystem.addFile(scratch);
    TForm1& form = *f_->form;
    form.AddGivenFiles({QStringLiteral("/v/one.avi"), QStringLiteral("/v/two.avi")});
    form.AddGivenFiles({QStringLiteral("/v/three.avi")});
    // AddGivenFiles only queues its files. They are added later from the event loop, which
    // QTRY_COMPARE runs while it waits.
    QCOMPARE(form.listview->count(), 0);  // once the window is up and idle

    QTRY_COMPARE(form.listview->count(), 2);
    QCOMPARE(form.listview->row(0)->caption(), QStringLiteral("one.avi"));
    QCOMPARE(form.listview->row(1)->caption(), QStringLiteral("three.avi"));
    QCOMPARE(f_->fake.dialogs.texts(), QStringList{RejectText(QStringLiteral("/v/two.avi"))});
    QVERIFY(form.startButton->isEnabled());
    QVERIFY(form.listview->isVisibleTo(&form));
    // Once the given files are processed, the scratch file is gone.
    QVERIFY(!f_->fake.fileSystem.fileExists(scratch));
  }

  // A dialog works on a job of the list: files given meanwhile wait until
  // it is closed instead of changing the list beneath it.
  void givenFilesWaitForAnOpenDialog() {
    probe(QStringLiteral("clip.avi"), ClipProbe);
    QDialog dialog(f_->form.get());
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QApplication::activeModalWidget());
    f_->form->AddGivenFiles({QStringLiteral("/v/clip.avi")});
    // For 600 ms with a modal dialog up, no probe is started.
    QTest::qWait(600);
    QVERIFY(f_->fake.processes.starts.empty());
    dialog.close();
    // Closing the dialog lets the queued file through.
    QTRY_COMPARE(f_->form->listview->count(), 1);
  }

  // The Add dialog offers the kinds the encoder reads first and opens where
  // the user last added from, also in the next run.
  void addDialogOpensWhereTheUserLastAddedFrom() {
    // The home folder must exist, since it is the first start folder.
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/home/bob"));
    f_->fake.fileSystem.addFile(QStringLiteral("/media/cam/DCIM/clip.avi"));
    f_->fake.dialogs.fileAnswers.push_back({QStringLiteral("/media/cam/DCIM/clip.avi")});
    probe(QStringLiteral("clip.avi"), ClipProbe);
    f_->form->addButtonClick();
    const DialogCall first = f_->fake.dialogs.calls.at(0);
    QCOMPARE(first.startFolder, QStringLiteral("/home/bob"));
    // The filter lists upper- and lower-case patterns, with the encoder's kinds first and "All
    // Files (*)" last.
    QVERIFY2(first.filter.startsWith(QStringLiteral("Video and audio files (*.avi *.AVI *.mp4 *.MP4 ")),
             qPrintable(first.filter));
    QVERIFY(first.filter.contains(QStringLiteral(" *.wmv ")));
    QVERIFY(first.filter.endsWith(QStringLiteral(");;All Files (*)")));

    // A fresh form still opens in the folder of the last add, so that folder outlives the form.
    f_->form.reset();
    f_->make();
    // No file answer is queued, so the dialog returns nothing and the remembered folder stays the
    // same.
    f_->form->addButtonClick();  // cancelled: nothing is kept
    QCOMPARE(f_->fake.dialogs.last().startFolder, QStringLiteral("/media/cam/DCIM"));
    // A folder that has gone (the camera unplugged) opens the home folder.
    f_->fake.fileSystem.folders.remove(QStringLiteral("/media/cam/DCIM"));
    f_->form->addButtonClick();
    QCOMPARE(f_->fake.dialogs.last().startFolder, QStringLiteral("/home/bob"));
  }

  // A cancelled Add on an empty list starts no probe and leaves the list hidden.
  void cancelledDialogAddsNothingAndHidesTheList() {
    f_->form->addButtonClick();
    QCOMPARE(f_->form->listview->count(), 0);
    QVERIFY(f_->form->listview->isHidden());
    QVERIFY(f_->fake.processes.starts.empty());
  }

  // Drops keep URL order, reject what is not a local file in its place, and leave the scratch file
  // alone.
  void droppedFilesAddInDropOrderAndKeepScratch() {
    const QString scratch = f_->folders.cacheDir + QStringLiteral("/inadd.wmv");
    f_->fake.fileSystem.addFile(scratch);
    probe(QStringLiteral("b.avi"), ClipProbe);
    probe(QStringLiteral("a.avi"), ClipProbe);
    // "/v/Folder" is probed as a path and rejected, because its output carries "no such file" next
    // to a duration.
    probe(QStringLiteral("Folder"), QByteArray("Duration: 00:00:01\nno such file\n"));
    QMimeData mime;
    // The https URL sits between two local files and is refused without a probe.
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/v/b.avi")), QUrl(QStringLiteral("https://x.org/c.avi")),
                  QUrl::fromLocalFile(QStringLiteral("/v/a.avi")), QUrl::fromLocalFile(QStringLiteral("/v/Folder/"))});
    f_->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->form.get()));
    QWidget* panel = f_->form->listPanel;
    const QPoint at(5, 5);
    // The panel must accept the drag enter before the drop is delivered.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(f_->form->listview->count(), 2);
    QCOMPARE(f_->form->listview->row(0)->caption(), QStringLiteral("b.avi"));
    QCOMPARE(f_->form->listview->row(1)->caption(), QStringLiteral("a.avi"));
    // Three probes run, for b, a and Folder; the https URL never reaches the encoder.
    QCOMPARE(f_->fake.processes.starts.size(), size_t(3));
    // The trailing slash of the folder URL is dropped in the command line.
    QVERIFY(f_->fake.processes.starts.at(2).commandLine.contains(QStringLiteral("\"/v/Folder\"")));
    // What is not a file here is refused in its place, not skipped silently.
    QCOMPARE(f_->fake.dialogs.texts(),
             QStringList({RejectText(QStringLiteral("https://x.org/c.avi")), RejectText(QStringLiteral("/v/Folder"))}));
    // Unlike the given-files path, the drop path leaves the scratch file in place.
    QVERIFY(f_->fake.fileSystem.fileExists(scratch));

    // Dropped on the list itself, then the Add button clears the scratch file.
    probe(QStringLiteral("c.avi"), ClipProbe);
    // The same mime object is reused with one local file, this time dropped on the list's
    // viewport.
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/v/c.avi"))});
    QDragEnterEvent enterList(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f_->form->listview->viewport(), &enterList);
    QDropEvent onList(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f_->form->listview->viewport(), &onList);
    QTRY_COMPARE(f_->form->listview->count(), 3);
    // No file answer is queued, so this Add is cancelled, but it still deletes the scratch file.
    f_->form->addButtonClick();
    QVERIFY(!f_->fake.fileSystem.fileExists(scratch));
  }

  // A drop of an smb URL is resolved to the desktop's gvfs mount under XDG_RUNTIME_DIR, and
  // progress text shows while adding.
  void remoteItemsTheDesktopMountedAreAddedAndProgressShows() {
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Puts XDG_RUNTIME_DIR back, or unsets it, even if a check fails, so later tests see the
    // original environment.
    const auto restoreRuntime = qScopeGuard([&] {
      if (hadRuntime) {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
      } else {
        qunsetenv("XDG_RUNTIME_DIR");
      }
    });
    qputenv("XDG_RUNTIME_DIR", "/run/user/1000");
    const QString mounted = QStringLiteral("/run/user/1000/gvfs/smb-share:server=nas,share=films/b.avi");
    f_->fake.fileSystem.addFile(mounted, MiB);
    probe(QStringLiteral("a.avi"), ClipProbe);
    probe(QStringLiteral("b.avi"), ClipProbe);
    QStringList shownWhileAsking;
    // Records the progress text at the moment each dialog appears; only the sftp notice shows one.
    f_->fake.dialogs.onShow = [&](const auto&) { shownWhileAsking << f_->form->progressEdit->text(); };
    f_->form->AddDroppedFiles({QUrl::fromLocalFile(QStringLiteral("/v/a.avi")),
                               QUrl(QStringLiteral("smb://nas/films/b.avi")),
                               QUrl(QStringLiteral("sftp://far/c.avi"))});
    QCOMPARE(f_->form->listview->count(), 2);
    // The second probe runs on the mounted local path, not on the smb URL.
    QVERIFY(f_->fake.processes.starts.at(1).commandLine.contains(u'"' + mounted + u'"'));
    QCOMPARE(f_->fake.dialogs.texts(), QStringList({RejectText(QStringLiteral("sftp://far/c.avi"))}));
    // The count includes the refused item: the notice for the third of three shows "Adding 3 of
    // 3…".
    QCOMPARE(shownWhileAsking, QStringList({QStringLiteral("Adding 3 of 3\u2026")}));
    // After the batch, the progress field goes back to its idle prompt.
    QCOMPARE(f_->form->progressEdit->text(), QStringLiteral("Please   add   file(s)"));
  }
};

// Builds the application object and runs every private slot, calling init() before and cleanup()
// after each test.
QTEST_MAIN(AddingTest)
#include "adding_test.moc"
