// Adding real files with the real encoder tool on a real X display: shared
// samples (odd names, a truncated file, audio only, a WebM without a
// duration in its header) and generated ones (a name with a quote, a source
// above 2 GiB). Boxes are answered by the recording dialogs.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/log_window.h"
#include "fakes/fake_platform.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "media/generate.h"
#include "media/shared_media.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"

using namespace kiru;

namespace {

// Paths as the program makes them absolute ("a/../b" cleaned).
QString Sample(const char* name) {
  // The name is decoded as UTF-8 so that non-ASCII sample names reach the file system intact and
  // compare equal to the captions the form shows.
  return QFileInfo(QString::fromStdString(test::SharedMedia) + u'/' + QString::fromUtf8(name)).absoluteFilePath();
}

}  // namespace

// One window lives through every test function: it is built in initTestCase and destroyed in
// cleanupTestCase. Rows from sharedSamples are therefore still listed when generatedSources runs,
// which is why rows are found by caption and not by position.
class AddingX11Test : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  fakes::FakePlatform fakes_;
  platform::LinuxFileSystem fileSystem_;
  platform::LinuxProcesses processes_{QStringLiteral(KIRU_APPDIR)};
  // Built from the members above it, so those must stay declared first. Only the file system and
  // the process launcher are real; the dialogs fake records every box and answers file prompts
  // from a queue.
  platform::Platform platform_{fakes_.dialogs,        fakes_.shell, fileSystem_,           processes_,
                               fakes_.singleInstance, fakes_.power, fakes_.foreignWindows, fakes_.notices};
  WorkingFolders folders_;
  std::unique_ptr<TForm1> form_;

  // Gives an empty string when generation fails, so callers check isEmpty before using the path.
  QString generated(const QString& name, const QStringList& options = {}) {
    const QString path = dir_.filePath(QStringLiteral("src/") + name);
    return testmedia::Generate(path, options) ? path : QString();
  }
  // Linear scan for the first row whose caption matches exactly; nullptr when none does.
  jobs::JobRow* rowOf(const QString& caption) const {
    for (int i = 0; i < form_->listview->count(); ++i)
      if (form_->listview->row(i)->caption() == caption) return form_->listview->row(i);
    return nullptr;
  }

 private slots:
  void initTestCase() {
    // An English locale fixes the thousands separator that the size column is expected to show, as
    // in "3,072 MB".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QDir().mkpath(dir_.filePath(QStringLiteral("home")));
    QDir().mkpath(dir_.filePath(QStringLiteral("src")));
    // Must be set before the window is built, because TForm1 takes the folders in its constructor.
    folders_ = fakes::RealToolsFolders(dir_.filePath(QStringLiteral("home")));
    form_ = std::make_unique<TForm1>(platform_, folders_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanupTestCase() { form_.reset(); }

  void sharedSamples() {
    if (!test::HaveSharedMedia()) QSKIP(test::NoSharedMediaReason);
    const QString unicode = Sample("Ünïcødé café – 日本語 клип (copy #1).mp4");
    const QString truncated = Sample("TRUNCATED_bbb_prog_10s_no-moov.mp4");
    // One answer holding five files for a single open prompt. The truncated file is refused with a
    // box, so four rows remain, in the order they were picked.
    fakes_.dialogs.fileAnswers.push_back(
        {unicode, truncated, Sample("no_duration.webm"), Sample("fixture.wma"), Sample("-video-with-dash-.mp4")});
    form_->addButtonClick();

    QCOMPARE(form_->listview->count(), 4);
    QStringList captions;
    for (int i = 0; i < 4; ++i) captions << form_->listview->row(i)->caption();
    QCOMPARE(captions, QStringList({QStringLiteral("Ünïcødé café – 日本語 клип (copy #1).mp4"), "no_duration.webm",
                                    "fixture.wma", "-video-with-dash-.mp4"}));

    const jobs::JobRow* first = form_->listview->row(0);
    QCOMPARE(first->text(jobs::ColDuration), QStringLiteral("00:00:08"));
    // The test expects a source under one megabyte to show no number before the unit.
    QCOMPARE(first->text(jobs::ColFileSize), QStringLiteral(" MB"));  // 185 KiB
    QCOMPARE(first->record.SourceWidth, 640);
    QCOMPARE(first->record.SourceHeight, 360);
    // The output size is expected to be 320*240, not the source's 640x360.
    QCOMPARE(first->record.VideoSize.text(), QStringLiteral("320*240"));
    const QString kiru = folders_.homeDir + QStringLiteral("/KIRU");
    // The output folder is expected under the home folder, and it must exist on disk after the
    // add.
    QCOMPARE(form_->pathdir->text(), kiru);  // created on first need
    QVERIFY(QFileInfo(kiru).isDir());
    QCOMPARE(first->record.OutputPath.text(), kiru + QStringLiteral("/Ünïcødé café – 日本語 клип (copy #1).mp4"));

    QVERIFY(rowOf("no_duration.webm")->text(jobs::ColDuration) != QStringLiteral("--:--:--"));
    const jobs::JobRow* audio = rowOf("fixture.wma");
    QCOMPARE(audio->record.SourceWidth, 0);
    QCOMPARE(audio->text(jobs::ColDestination), QStringLiteral("fixture.mp4"));

    // Exactly one box is expected, for the truncated file; the audio-only file and the WebM
    // without a header duration are added without one.
    QCOMPARE(fakes_.dialogs.texts(), QStringList({QStringLiteral("Video or audio file: \"") + truncated +
                                                  QStringLiteral("\"  is not valid and fails to load. ")}));
    // The box is expected at the window's top-left corner offset by (310, 150).
    QCOMPARE(fakes_.dialogs.last().topLeft, std::optional<QPoint>(form_->frameGeometry().topLeft() + QPoint(310, 150)));
    QVERIFY(form_->logFrm()->text().contains(QStringLiteral("Duration: 00:00:08")));
    QVERIFY(!QFile::exists(folders_.cacheDir + QStringLiteral("/inadd.wmv")));
    QVERIFY(form_->startButton->isEnabled());
  }

  void generatedSources() {
    const QString quoted =
        generated(QStringLiteral("say \"cheese\" \\.mp4"), {QStringLiteral("--duration"), QStringLiteral("2")});
    QVERIFY(!quoted.isEmpty());
    const QString big = dir_.filePath(QStringLiteral("src/big.mp4"));
    QVERIFY(QFile::copy(quoted, big));
    // 3 GiB is 3 × 1024 = 3072 MiB, which is the "3,072 MB" checked below.
    QVERIFY(QFile::resize(big, 3LL * 1024 * 1024 * 1024));  // sparse: no disk used
    const QString text = dir_.filePath(QStringLiteral("src/notes.avi"));
    {
      QFile notes(text);
      QVERIFY(notes.open(QIODevice::WriteOnly));
      notes.write("not a video at all\n");
    }
    // Emptied so the box count below covers only this drop.
    fakes_.dialogs.calls.clear();
    // Four drops: a real two-second clip, its sparse 3 GiB copy, a text file named .avi and the
    // source folder itself.
    form_->AddDroppedFiles({QUrl::fromLocalFile(quoted), QUrl::fromLocalFile(big), QUrl::fromLocalFile(text),
                            QUrl::fromLocalFile(dir_.filePath(QStringLiteral("src")))});

    const jobs::JobRow* quotedRow = rowOf(QStringLiteral("say \"cheese\" \\.mp4"));
    QVERIFY(quotedRow);
    QCOMPARE(quotedRow->text(jobs::ColDuration), QStringLiteral("00:00:02"));
    QCOMPARE(quotedRow->record.SourcePath, quoted);
    const jobs::JobRow* bigRow = rowOf(QStringLiteral("big.mp4"));
    QVERIFY(bigRow);
    QCOMPARE(bigRow->text(jobs::ColFileSize), QStringLiteral("3,072 MB"));
    // Two boxes are expected, for the text file and the folder; the big copy is expected to load.
    QCOMPARE(fakes_.dialogs.texts().size(), 2);  // the text file and the folder
    QVERIFY(fakes_.dialogs.texts().at(0).contains(text));
    QVERIFY(QFile::exists(folders_.cacheDir + QStringLiteral("/inadd.wmv")));  // a drop keeps it
  }
};

QTEST_MAIN(AddingX11Test)
#include "adding_x11_test.moc"
