// Leaving a batch alone: a press on the disabled START asks whether to stop
// after the current file, and the log sums the batch up at its end.
#include <QComboBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/log_window.h"
#include "fakes/fake_platform.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "skin/picture_button.h"

using kiru::platform::DialogButton;

namespace {

// The status text of a failed row.
const QString Failed = QStringLiteral(" -  -  -  ");

// The fake process applies this script to the command line that holds the quoted source path.
kiru::fakes::FakeProcesses::Script Tool(const QString& source, QByteArrayList chunks) {
  kiru::fakes::FakeProcesses::Script s;
  s.match = "\"/in/" + source + ".avi\"";
  s.chunks = std::move(chunks);
  return s;
}

// Several ticks of progress, so the batch is still on this file when the
// press comes.
QByteArrayList Converts() {
  // Three progress chunks, one per Timer1 tick, then a line with global that finishes the file.
  return {"time=1.00 bitrate=1k\r", "time=2.00 bitrate=1k\r", "time=3.00 bitrate=1k\r", "video:1kB global headers\n"};
}

}  // namespace

class BatchStopTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<kiru::fakes::FakePlatform> fake_;
  std::unique_ptr<kiru::TForm1> form_;

  void AddRow(const QString& name, const QString& status = QStringLiteral("ready")) {
    form_->listview->addRow({name + ".avi", "1 MB", "00:00:10", name + ".mp4", status},
                            kiru::fakes::SampleJob("/in/" + name + ".avi", "/out/" + name + ".mp4", "00:00:10"));
  }
  QString Status(int row) const { return form_->listview->row(row)->status(); }
  QStringList Started() const {
    QStringList s;
    // Takes the first quoted argument, the source path, and keeps what follows the second slash:
    // /in/a.avi gives a.avi.
    for (const auto& start : fake_->processes.starts) s << start.commandLine.section('"', 1, 1).section('/', 2);
    return s;
  }
  // The log's last line.
  QString Summary() const {
    // Trimming first drops trailing line ends, and splitting on runs of \r and \n leaves no empty
    // lines, so last() is the final line of text.
    return form_->logFrm()->text().trimmed().split(QRegularExpression(QStringLiteral("[\r\n]+"))).last();
  }

 private slots:
  void init() {
    fake_ = std::make_unique<kiru::fakes::FakePlatform>();
    fake_->fileSystem.addFolderTree("/out");
    kiru::WorkingFolders folders;
    // A folder with no skin or help files in it.
    folders.appDir = "/nowhere/app";
    form_ = std::make_unique<kiru::TForm1>(fake_->bundle, folders);
    // Index 1 is Browse Output, which clicks OpenBtn when a batch finishes; the spy below counts
    // those clicks.
    form_->afterDoneBox->setCurrentIndex(1);  // Browse Output
  }
  void cleanup() {
    form_.reset();
    fake_.reset();
  }

  // Presses on START while the first file converts, each answered in turn.
  void pressOnStartWhileConverting_data() {
    QTest::addColumn<QList<DialogButton>>("answers");
    QTest::addColumn<QStringList>("converted");
    QTest::addColumn<QString>("summary");
    QTest::newRow("stop") << QList<DialogButton>{DialogButton::Yes} << QStringList{"a.avi"}
                          << "Batch stopped after the current file: 1 converted, 0 failed";
    QTest::newRow("declined") << QList<DialogButton>{DialogButton::No} << QStringList{"a.avi", "b.avi", "c.avi"}
                              << "Batch finished: 3 converted, 0 failed";
    // A second press while the batch is stopping is answered Yes too, and then all three files
    // convert.
    QTest::newRow("stop, then go on after all")
        << QList<DialogButton>{DialogButton::Yes, DialogButton::Yes} << QStringList{"a.avi", "b.avi", "c.avi"}
        << "Batch finished: 3 converted, 0 failed";
  }
  void pressOnStartWhileConverting() {
    QFETCH(QList<DialogButton>, answers);
    QFETCH(QStringList, converted);
    QFETCH(QString, summary);
    for (const char* name : {"a", "b", "c"}) {
      AddRow(name);
      fake_->processes.script(Tool(name, Converts()));
    }
    form_->startButton->setEnabled(true);
    QStringList lines;
    for (DialogButton answer : answers) fake_->dialogs.answers.push_back(answer);
    fake_->dialogs.onShow = [&](const kiru::fakes::DialogCall&) { lines << form_->ProgressBar1->format(); };
    // startButtonClick blocks for the whole batch, so the presses come from a zero timer run
    // inside it; each press waits until its dialog is recorded before the next one.
    QTimer::singleShot(0, this, [&] {
      // START is disabled during the batch, yet a press on it still reaches the form.
      QVERIFY(!form_->startButton->isEnabled());
      for (qsizetype i = 0; i < answers.size(); ++i) {
        QTest::mouseClick(form_->startButton, Qt::LeftButton);
        QTRY_COMPARE(fake_->dialogs.calls.size(), std::size_t(i + 1));
      }
    });
    QSignalSpy afterDone(form_->OpenBtn, &QAbstractButton::clicked);
    form_->startButtonClick();

    QCOMPARE(fake_->dialogs.calls.front().text.section(QStringLiteral("\r\n"), 0, 0),
             QStringLiteral("Stop after the current file?"));
    // The question offers only Yes and No.
    QCOMPARE(fake_->dialogs.calls.front().buttons, DialogButton::Yes | DialogButton::No);
    QCOMPARE(Started(), converted);
    QCOMPARE(Status(0), QStringLiteral("100%"));
    for (int row = 1; row < 3; ++row)
      QCOMPARE(Status(row), converted.size() == 3 ? QStringLiteral("100%") : QStringLiteral("ready"));
    QVERIFY2(Summary().startsWith(summary), qPrintable(Summary()));
    QVERIFY(!form_->stopsAfterCurrent());
    // A stopped batch is not done: no after-done action.
    QCOMPARE(afterDone.count(), converted.size() == 1 ? 0 : 1);
    // The bar's format is back to plain percent once the batch ends, whatever it showed while
    // stopping.
    QCOMPARE(form_->ProgressBar1->format(), QStringLiteral("%p%"));

    if (converted.size() == 1) {
      // START goes on with the rest.
      QVERIFY(form_->startButton->isEnabled());
      QTest::mouseClick(form_->startButton, Qt::LeftButton);
      // Resuming starts only b and c, so the starts grow from one to three.
      QCOMPARE(Started(), QStringList({"a.avi", "b.avi", "c.avi"}));
      QCOMPARE(Status(2), QStringLiteral("100%"));
      // The summary counts only this run, two files.
      QVERIFY2(Summary().startsWith("Batch finished: 2 converted, 0 failed"), qPrintable(Summary()));
    }
  }

  // The progress line says so while the current file finishes.
  void progressLineSaysTheBatchStops() {
    AddRow("a");
    AddRow("b");
    fake_->processes.script(Tool("a", Converts()));
    fake_->processes.script(Tool("b", Converts()));
    QString line;
    QTimer::singleShot(0, this, [&] {
      QTest::mouseClick(form_->startButton, Qt::LeftButton);
      // Read once the form has taken the stop, while a.avi is still converting.
      QTRY_VERIFY(form_->stopsAfterCurrent());
      line = form_->ProgressBar1->format();
    });
    form_->startButtonClick();
    QCOMPARE(line, QStringLiteral("%p%  \u00b7  stopping after this file"));
  }

  // Asked during the last file, there is nothing left to stop: the batch is
  // done, after-done action and all.
  void stopAskedOnTheLastFileFinishesTheBatch() {
    AddRow("a");
    fake_->processes.script(Tool("a", Converts()));
    QSignalSpy afterDone(form_->OpenBtn, &QAbstractButton::clicked);
    QTimer::singleShot(0, this, [&] {
      QTest::mouseClick(form_->startButton, Qt::LeftButton);
      QTRY_VERIFY(form_->stopsAfterCurrent());
    });
    form_->startButtonClick();
    QVERIFY2(Summary().startsWith("Batch finished: 1 converted, 0 failed"), qPrintable(Summary()));
    // The stop asked on the only file skips nothing, so Browse Output still fires.
    QCOMPARE(afterDone.count(), 1);
  }

  // A press on a disabled START with no batch running asks nothing.
  void pressWithoutABatchAsksNothing() {
    QVERIFY(!form_->startButton->isEnabled());
    QTest::mouseClick(form_->startButton, Qt::LeftButton);
    // Gives a queued press time to reach any handler before checking that no dialog was asked.
    QTest::qWait(20);
    QVERIFY(fake_->dialogs.calls.empty());
  }

  void summaryCountsConvertedAndFailedRows() {
    AddRow("done", "100%");
    AddRow("good");
    AddRow("bad", Failed);
    AddRow("worse");
    fake_->processes.script(Tool("good", Converts()));
    fake_->processes.script(Tool("bad", {"time=1.00 bitrate=1k\r", "Error while encoding\n"}));
    fake_->processes.script(Tool("worse", {"time=1.00 bitrate=1k\r"}));  // ends without a word
    form_->startButtonClick();
    // done is already 100% and neither runs nor counts; good converts, bad hits an error and worse
    // ends without a word, so 1 converted and 2 failed.
    QVERIFY2(QRegularExpression("^Batch finished: 1 converted, 2 failed, total time [0-9]{2}:[0-9]{2}:[0-9]{2}\\.$")
                 .match(Summary())
                 .hasMatch(),
             qPrintable(Summary()));
  }
};

QTEST_MAIN(BatchStopTest)
#include "batch_stop_test.moc"
