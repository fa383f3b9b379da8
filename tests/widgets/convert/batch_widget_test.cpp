// The Start button's batch driven through its handlers with the fake
// platform: scripted encoder output in chunks, one chunk per Timer1 tick.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "skin/picture_button.h"

using kiru::fakes::FakeProcesses;
using kiru::jobs::JobRow;
using kiru::jobs::TStartRecord;

namespace {

// The status text of a failed row; rows with it are converted again.
const QString Failed = QStringLiteral(" -  -  -  ");

// Paths built from the row's name, so the matching tool script fits the command line.
TStartRecord Job(const QString& name, const QString& clipLength) {
  return kiru::fakes::SampleJob("/in/" + name + ".avi", "/out/" + name + ".mp4", clipLength);
}

FakeProcesses::Script Tool(const QString& source, QByteArrayList chunks) {
  FakeProcesses::Script s;
  s.match = "\"/in/" + source + ".avi\"";
  s.chunks = std::move(chunks);
  return s;
}

}  // namespace

class BatchTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<kiru::fakes::FakePlatform> fake_;
  std::unique_ptr<kiru::TForm1> form_;
  // Every text that a row's "Status" showed, in order, per source name.
  QMap<QString, QStringList> statusLog_;
  QMap<QString, QString> lastStatus_;
  // Every value ProgressBar1 took, in order.
  QList<int> barLog_;

  JobRow* AddRow(const QString& name, const QString& status = QStringLiteral("ready"),
                 const QString& clipLength = QStringLiteral("00:01:30")) {
    // Seeds the last status with the starting one, so the row's starting status is never logged as
    // a change.
    lastStatus_[name + ".avi"] = status;
    return form_->listview->addRow({name + ".avi", "1 MB", clipLength, name + ".mp4", status}, Job(name, clipLength));
  }
  QString Status(int row) const { return form_->listview->row(row)->status(); }
  QStringList Sources() const {
    QStringList s;
    for (const auto& start : fake_->processes.starts) {
      // The first quoted argument, which is the source path.
      s << start.commandLine.section('"', 1, 1);
    }
    return s;
  }

 private slots:
  void init() {
    fake_ = std::make_unique<kiru::fakes::FakePlatform>();
    // The output folder exists in the fake file system.
    fake_->fileSystem.addFolderTree("/out");
    // No skin files in the program's folder: the Start picture stays.
    form_ = std::make_unique<kiru::TForm1>(fake_->bundle, kiru::testing::FakeUserFolders(dir_));
    statusLog_.clear();
    lastStatus_.clear();
    barLog_.clear();
    connect(form_->listview, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
      // A row's other data (its hint) changing is not a new status.
      QString& last = lastStatus_[item->text(kiru::jobs::ColSource)];
      if (column == kiru::jobs::ColStatus && last != item->text(column)) {
        last = item->text(column);
        statusLog_[item->text(kiru::jobs::ColSource)] << last;
      }
    });
    // Logs every change, so a value shown only between two ticks is still seen.
    connect(form_->ProgressBar1, &QProgressBar::valueChanged, this, [this](int v) { barLog_ << v; });
  }

  void cleanup() {
    form_.reset();
    fake_.reset();
  }

  void convertsEveryRowNotDone() {
    AddRow("done", "100%");
    AddRow("fresh");
    AddRow("failed", Failed);
    // 45 of 90 seconds shows 50%; the line with global finishes the file at 100%.
    fake_->processes.script(Tool("fresh", {"time=45.00 bitrate= 800.0kbits/s\r", "video:1kB global headers\n"}));
    // Time 90 equals the length, so 100% already shows and the closing 100% is no new change; it
    // is logged once.
    fake_->processes.script(Tool("failed", {"time=90.00 bitrate= 1k\r", "global headers\n"}));
    form_->startButtonClick();

    // done is skipped, while the failed row is converted again.
    QCOMPARE(Sources(), QStringList({"/in/fresh.avi", "/in/failed.avi"}));
    QCOMPARE(Status(0), "100%");
    QCOMPARE(statusLog_["fresh.avi"], QStringList({"0%", "50%", "100%"}));
    QCOMPARE(statusLog_["failed.avi"], QStringList({"0%", "100%"}));
    // The bar counts seconds of the clip, so time=45.00 shows up as 45.
    QVERIFY(barLog_.contains(45));
    QCOMPARE(form_->ProgressBar1->value(), 0);
    QVERIFY(form_->startButton->isEnabled());
    QVERIFY(!form_->Timer1->isActive());
    QCOMPARE(form_->batchState(), kiru::TForm1::BatchState::Idle);
    // The tool's output went to the log, and the launch record is the
    // conversion's.
    for (const auto& start : fake_->processes.starts) {
      QVERIFY(start.commandLine.startsWith("zentrix kdv -y -i \""));
      // Every start uses the launch settings of the conversion channel.
      QCOMPARE(start.launch.standardOutput, form_->toolChannels().ConvertLaunch.standardOutput);
    }
  }

  void endWordsAndProgressTexts_data() {
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("hint");
    // The header's bitrate must not be read as progress; after 0% the only step is 13% for
    // time=12.34, and the hint says the source ended early at 12 s of 90.
    QTest::newRow("header bitrate before time")
        << QByteArrayList{"Duration: 00:01:30.00, bitrate: 900 kb/s\ntime=9.00 bitrate=1k\r", "time=12.34 bitrate=1k\r",
                          "global\n"}
        << QStringList{"0%", "13%", "100%"} << "The source ended at 00:00:12 of 00:01:30.";
    // 91 of 90 seconds shows 101%; global without a line end still finishes the file, and no hint
    // follows since the source did not end early.
    QTest::newRow("time beyond the length")
        << QByteArrayList{"time=91.00 bitrate=1k\r", "global"} << QStringList{"0%", "101%", "100%"} << "";
    // The end word split across two reads is still found.
    QTest::newRow("word split across reads")
        << QByteArrayList{"time=5.00 bitrate=1k\r video:1kB glo", "bal\n"} << QStringList{"0%", "6%", "100%"}
        << "The source ended at 00:00:05 of 00:01:30.";
    // With the success and error words in one line the file fails, and that line becomes the hint.
    QTest::newRow("success and failure together")
        << QByteArrayList{"global headers Error writing trailer\n"} << QStringList{"0%", Failed}
        << "global headers Error writing trailer";
    // Output that ends with no word at all counts as a failure.
    QTest::newRow("ended without a word") << QByteArrayList{"time=3.00 bitrate=1k\r"} << QStringList{"0%", "3%", Failed}
                                          << "The encoder ended before the file was finished.";
    QTest::newRow("ended silently") << QByteArrayList{} << QStringList{"0%", Failed}
                                    << "The encoder ended before the file was finished.";
    // Each listed word fails the file, and its line becomes the hint.
    for (const char* word : {"Unknown", "Incorrect", "incorrect", "no file", "Unable", "Could not", "Error"}) {
      QTest::newRow(word) << QByteArrayList{"time=1.00 bitrate=1k\r", QByteArray(word) + " something\n"}
                          << QStringList{"0%", "1%", Failed} << QString(word) + " something";
    }
  }

  void endWordsAndProgressTexts() {
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, statuses);
    QFETCH(QString, hint);
    AddRow("clip");
    AddRow("next");
    fake_->processes.script(Tool("clip", chunks));
    // A second job follows to show that the batch goes on after any outcome.
    fake_->processes.script(Tool("next", {"global\n"}));
    form_->startButtonClick();
    QCOMPARE(statusLog_["clip.avi"], statuses);
    // A failed row says why when the mouse rests on it, and a finished one
    // whose source ended early says where.
    QCOMPARE(form_->listview->row(0)->hint(), hint);
    // The batch goes on with the next job whatever the first one did.
    QCOMPARE(Status(1), "100%");
  }

  void clipWithoutLengthShowsZero() {
    // A length of zero shows no percentage between 0% and 100%, and the bar never takes the time
    // value.
    AddRow("empty", "ready", "00:00:00");
    fake_->processes.script(Tool("empty", {"time=4.00 bitrate=1k\r", "global\n"}));
    form_->startButtonClick();
    QCOMPARE(statusLog_["empty.avi"], QStringList({"0%", "100%"}));
    QVERIFY(!barLog_.contains(4));
  }

  void controlsDuringAndAfterTheBatch() {
    AddRow("a");
    form_->logBtn->hide();
    form_->afterDoneBox->setCurrentIndex(0);
    // A deep copy, so the reference cannot change along with the button's picture.
    const QPixmap startPicture = form_->startButton->picture(kiru::skin::ButtonState::Disabled).copy();
    bool checked = false;
    connect(form_->listview, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
      // Checked once, at the first 1% status, while the tool is mid-run.
      if (item->text(kiru::jobs::ColStatus) != "1%" || checked) {
        return;
      }
      checked = true;
      QVERIFY(!form_->startButton->isEnabled());
      QVERIFY(form_->Timer1->isActive());
      QVERIFY(form_->ProgressBar1->isTextVisible());
      // The maximum is the clip length in seconds: 00:01:30 is 90.
      QCOMPARE(form_->ProgressBar1->maximum(), 90);
      QVERIFY(form_->progressEdit->isHidden());
      // The log button hidden above is shown during the batch.
      QVERIFY(!form_->logBtn->isHidden());
      for (auto* b : {form_->delBtn, form_->mUpBtn, form_->mDownBtn, form_->clearBtn}) {
        QVERIFY(!b->isEnabled());
      }
      QCOMPARE(form_->batchState(), kiru::TForm1::BatchState::Converting);
    });
    fake_->processes.script(Tool("a", {"time=1.00 bitrate=1k\r", "global\n"}));
    form_->startButtonClick();
    QVERIFY(checked);
    QVERIFY(form_->startButton->isEnabled());
    QVERIFY(!form_->progressEdit->isHidden());
    QVERIFY(!form_->ProgressBar1->isTextVisible());
    for (auto* b : {form_->delBtn, form_->mUpBtn, form_->mDownBtn, form_->clearBtn}) {
      QVERIFY(b->isEnabled());
    }
    // Missing skin files leave the Start button's picture as it was.
    QCOMPARE(form_->startButton->picture(kiru::skin::ButtonState::Disabled).toImage(), startPicture.toImage());
  }

  void windowStaysAliveAndRowsAddedLaterWait() {
    AddRow("first");
    AddRow("second");
    int ticksSeen = 0;
    // A second timer counts ticks to prove the event loop keeps running while the batch waits.
    QTimer other;
    connect(&other, &QTimer::timeout, this, [&] { ++ticksSeen; });
    other.start(20);
    connect(form_->listview, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
      // Adds one row, when the first job shows 0% and the list still holds two rows.
      if (item->text(kiru::jobs::ColSource) == "first.avi" && item->text(kiru::jobs::ColStatus) == "0%" &&
          form_->listview->count() == 2) {
        AddRow("late");
      }
    });
    fake_->processes.script(Tool("first", {"time=1.00 bitrate=1k\r", "time=2.00 bitrate=1k\r", "global\n"}));
    fake_->processes.script(Tool("second", {"global\n"}));
    form_->startButtonClick();
    QCOMPARE(Sources(), QStringList({"/in/first.avi", "/in/second.avi"}));
    // A row added during the batch is left ready; only first and second ran.
    QCOMPARE(Status(2), "ready");
    QVERIFY2(ticksSeen > 5, "other timers ran while the batch waited");
  }

  void toolThatCannotStartIsPassedOver() {
    AddRow("missing");
    AddRow("fine");
    FakeProcesses::Script broken = Tool("missing", {});
    // The fake process fails to start; that row stays ready and the batch moves on.
    broken.fails = true;
    fake_->processes.script(broken);
    fake_->processes.script(Tool("fine", {"global\n"}));
    form_->startButtonClick();
    QCOMPARE(Status(0), "ready");
    QCOMPARE(Status(1), "100%");
    QCOMPARE(form_->batchState(), kiru::TForm1::BatchState::Idle);
  }

  void takenOutputNameGivesWay() {
    AddRow("clip");
    // clip.mp4 and clip-1.mp4 are both taken; the expected name, clip-1-1.mp4, adds -1 after the
    // taken clip-1.
    fake_->fileSystem.addFile("/out/clip.mp4");
    fake_->fileSystem.addFile("/out/clip-1.mp4");
    fake_->processes.script(Tool("clip", {"global\n"}));
    form_->startButtonClick();
    QVERIFY(fake_->processes.starts.at(0).commandLine.endsWith("   \"/out/clip-1-1.mp4\""));
    QCOMPARE(form_->listview->row(0)->text(kiru::jobs::ColDestination), "clip-1-1.mp4");
    QCOMPARE(form_->listview->row(0)->record.OutputPath.text(), "/out/clip-1-1.mp4");
  }

  void closeDuringTheBatchStartsNothingMore() {
    AddRow("a");
    AddRow("b");
    // Index 2 is Turn Off, which the close must not trigger.
    form_->afterDoneBox->setCurrentIndex(2);
    connect(form_->listview, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
      if (item->text(kiru::jobs::ColStatus) == "0%") {
        // Each 0% change arms a close 150 ms later, while the endless job still runs.
        QTimer::singleShot(150, form_.get(), [&] { form_->StopBatchForClose(); });
      }
    });
    FakeProcesses::Script endless = Tool("a", {"time=1.00 bitrate=1k\r"});
    endless.endsAfterOutput = false;
    fake_->processes.script(endless);
    form_->startButtonClick();
    QCOMPARE(Sources(), QStringList({"/in/a.avi"}));
    QVERIFY(fake_->power.calls.isEmpty());
  }

  void afterDoneActions_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("powerCalls");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("No Action") << 0 << true << QStringList{} << QStringList{};
    // A refused Turn Off is expected to show no message, unlike a refused Hibernate or Stand By.
    QTest::newRow("Turn Off") << 2 << true << QStringList{"PowerOff"} << QStringList{};
    QTest::newRow("Turn Off refused") << 2 << false << QStringList{"PowerOff"} << QStringList{};
    QTest::newRow("Hibernate") << 3 << true << QStringList{"Hibernate"} << QStringList{};
    QTest::newRow("Hibernate refused") << 3 << false << QStringList{"Hibernate"} << QStringList{"Can't  Hiberate !"};
    QTest::newRow("Stand By") << 4 << true << QStringList{"Suspend"} << QStringList{};
    QTest::newRow("Stand By refused") << 4 << false << QStringList{"Suspend"} << QStringList{"Can't  StandBy !"};
  }

  void afterDoneActions() {
    QFETCH(int, action);
    QFETCH(bool, accept);
    QFETCH(QStringList, powerCalls);
    QFETCH(QStringList, messages);
    // Every row done: no tool starts, and the action still follows.
    AddRow("done", "100%");
    form_->show();
    form_->afterDoneBox->setCurrentIndex(action);
    fake_->power.accept = accept;
    QSignalSpy opened(form_->OpenBtn, &QAbstractButton::clicked);
    form_->startButtonClick();
    QVERIFY(fake_->processes.starts.empty());
    QCOMPARE(fake_->power.calls, powerCalls);
    QCOMPARE(fake_->dialogs.texts(), messages);
    for (const auto& call : fake_->dialogs.calls) {
      QCOMPARE(call.caption, kiru::ApplicationTitle);
    }
    QCOMPARE(opened.count(), 0);
    // The window stays shown only for indices 0 and 1, No Action and Browse Output.
    QCOMPARE(form_->isVisible(), action < 2);
  }

  void browseOutputClicksOpen() {
    AddRow("clip");
    form_->afterDoneBox->setCurrentIndex(1);
    fake_->processes.script(Tool("clip", {"global\n"}));
    QSignalSpy opened(form_->OpenBtn, &QAbstractButton::clicked);
    form_->startButtonClick();
    QCOMPARE(opened.count(), 1);
  }

  // A batch that ends while the user is in another program tells the
  // desktop once, with the outcome and a way to the outputs; the task-bar
  // entry follows the whole batch and is cleared at its end.
  void batchEndedInTheBackgroundIsNotified() {
    AddRow("done", "100%");
    AddRow("good");
    AddRow("bad");
    fake_->processes.script(Tool("good", {"time=45.00 bitrate=1k\r", "global headers\n"}));
    fake_->processes.script(Tool("bad", {"Error while opening encoder\n"}));
    // No window is active, so the batch ends in the background.
    QVERIFY(!QApplication::activeWindow());
    form_->startButtonClick();

    QCOMPARE(fake_->notices.notices.size(), size_t(1));
    const auto& notice = fake_->notices.notices.front();
    QCOMPARE(notice.summary, QStringLiteral("Conversion finished with failures"));
    QCOMPARE(notice.body, QStringLiteral("1 file converted, 1 failed."));
    QCOMPARE(notice.actionLabel, QStringLiteral("Open Folder"));
    QSignalSpy opened(form_->OpenBtn, &QAbstractButton::clicked);
    // The notice's action clicks OpenBtn, as Browse Output does.
    notice.onAction();
    QCOMPARE(opened.count(), 1);

    const std::vector<double>& progress = fake_->notices.progress;
    QVERIFY(progress.size() >= 3);
    QCOMPARE(progress.front(), 0.0);
    // Two files run while done is skipped, so half of the first of them is 0.5 / 2 = 0.25.
    QVERIFY(std::find(progress.begin(), progress.end(), 0.25) != progress.end());  // half of the first of two
    // Every value but the last rises; the closing -1 clears the task-bar entry.
    QVERIFY(std::is_sorted(progress.begin(), progress.end() - 1));
    QCOMPARE(progress.back(), -1.0);
  }

  void noNoticeWhileTheWindowIsActive() {
    AddRow("good");
    fake_->processes.script(Tool("good", {"global headers\n"}));
    form_->show();
    form_->activateWindow();
    // Activation is asynchronous, so the slot waits for it before starting.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->startButtonClick();
    QVERIFY(fake_->notices.notices.empty());
    // Even without a notice, the task-bar entry is cleared at the end.
    QCOMPARE(fake_->notices.progress.back(), -1.0);
  }

  // A list whose jobs are all done runs nothing and tells nothing.
  void nothingToConvertTellsNothing() {
    AddRow("done", "100%");
    form_->startButtonClick();
    QVERIFY(fake_->notices.notices.empty());
    // When nothing runs, no progress is reported at all.
    QVERIFY(fake_->notices.progress.empty());
  }
};

QTEST_MAIN(BatchTest)
#include "batch_widget_test.moc"
