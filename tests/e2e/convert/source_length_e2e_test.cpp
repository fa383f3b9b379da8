// Sources whose length is out of the ordinary, with the real main window,
// process service and encoder: clips shorter than a second are added and
// converted whole, and a cut file whose header still promises its whole
// length converts to what it holds while its row and the log say where it
// ended.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/log_window.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "media/generate.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/platform.h"

using namespace kiru;

namespace {

using kiru::testmedia::Generate;

// A file's length in seconds as mediainfo, a reader we did not write, gives it.
double Seconds(const QString& file) {
  QProcess mediainfo;
  mediainfo.start(QStringLiteral("mediainfo"), {QStringLiteral("--Inform=General;%Duration%"), file});
  mediainfo.waitForFinished(60000);
  return QString::fromUtf8(mediainfo.readAllStandardOutput()).trimmed().toDouble() / 1000;
}

}  // namespace

class SourceLengthE2E : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    for (const char* folder : {"src", "out", "home"}) QVERIFY(QDir().mkpath(dir_.filePath(folder)));
    form_ = std::make_unique<TForm1>(bundle_, fakes::RealToolsFolders(dir_.filePath("home")));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->pathdir->setText(dir_.filePath("out"));
  }
  void cleanup() { form_.reset(); }

  // The encoder reads each of them as under a second long: they are added,
  // shown as 00:00:00, and convert whole.
  void sourcesUnderASecondAreAddedAndConvertWhole() {
    const struct {
      const char* name;
      QStringList options;
    } clips[] = {
        {"mpeg-ps.mpg", {"--duration", "0.96", "--vcodec", "mpeg2", "--acodec", "mp2"}},
        {"one-frame.dv",
         {"--duration", "0.04", "--vcodec", "dv", "--size", "720x576", "--rate", "25", "--acodec", "pcm"}},
        {"two-frames.mov", {"--duration", "0.08", "--acodec", "none"}},
    };
    QStringList sources;
    for (const auto& clip : clips) {
      sources << dir_.filePath(QStringLiteral("src/") + clip.name);
      QVERIFY2(Generate(sources.back(), clip.options), clip.name);
    }
    fake_.dialogs.fileAnswers.push_back(sources);
    form_->addButtonClick();
    QVERIFY2(fake_.dialogs.texts().isEmpty(), qPrintable(fake_.dialogs.texts().join('\n')));
    QCOMPARE(form_->listview->count(), 3);

    form_->startButtonClick();
    for (int i = 0; i < 3; ++i) {
      const jobs::JobRow* row = form_->listview->row(i);
      QCOMPARE(row->text(jobs::ColDuration), QStringLiteral("00:00:00"));
      QCOMPARE(row->status(), QStringLiteral("100%"));
      QVERIFY2(row->hint().isEmpty(), qPrintable(row->hint()));
      // The whole source, to within a frame of the output's rate.
      const double in = Seconds(sources.at(i)), out = Seconds(row->record.OutputPath);
      QVERIFY2(in > 0 && out >= in - 0.05,
               qPrintable(QStringLiteral("%1: %2 of %3 s").arg(row->caption()).arg(out).arg(in)));
    }
  }

  // A ten-second clip with its index in front, cut to about a third, still
  // states its whole length: it converts to what it holds, and says where
  // it ended; the whole clip says nothing.
  void aSourceThatEndsEarlySaysWhere() {
    const QString whole = dir_.filePath("src/whole.mp4"), cut = dir_.filePath("src/cut.mp4");
    QVERIFY(Generate(whole, {"--duration", "10", "--size", "320x240", "--busy", "--faststart"}));
    QVERIFY(QFile::copy(whole, cut));
    QVERIFY(QFile::resize(cut, QFileInfo(whole).size() * 35 / 100));
    fake_.dialogs.fileAnswers.push_back({whole, cut});
    form_->addButtonClick();
    QCOMPARE(form_->listview->count(), 2);
    QCOMPARE(form_->listview->row(1)->text(jobs::ColDuration), QStringLiteral("00:00:10"));

    form_->startButtonClick();
    const jobs::JobRow* complete = form_->listview->row(0);
    QCOMPARE(complete->status(), QStringLiteral("100%"));
    QVERIFY2(complete->hint().isEmpty(), qPrintable(complete->hint()));

    const jobs::JobRow* ended = form_->listview->row(1);
    QCOMPARE(ended->status(), QStringLiteral("100%"));
    const double held = Seconds(ended->record.OutputPath);
    QVERIFY2(held > 1 && held < 6, qPrintable(QString::number(held)));
    // The second it names is the output's length, rounded.
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^The source (ended at 00:00:(\\d\\d) of 00:00:10\\.)$"))
            .match(ended->hint());
    QVERIFY2(said.hasMatch(), qPrintable(ended->hint()));
    QVERIFY2(qAbs(said.captured(2).toInt() - held) <= 0.55, qPrintable(ended->hint() + u' ' + QString::number(held)));
    const QString where = said.captured(1);
    QVERIFY2(form_->logFrm()->text().contains(QStringLiteral("cut.mp4: the source ") + where),
             qPrintable(form_->logFrm()->text().right(2000)));
  }

 private:
  QTemporaryDir dir_;
  fakes::FakePlatform fake_;
  platform::LinuxFileSystem fileSystem_;
  platform::LinuxProcesses processes_{QStringLiteral(KIRU_APPDIR)};
  platform::Platform bundle_ = fakes::RealToolsPlatform(fake_, fileSystem_, processes_);
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(SourceLengthE2E)
#include "source_length_e2e_test.moc"
