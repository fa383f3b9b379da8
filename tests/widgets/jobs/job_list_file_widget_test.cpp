// The job list kept between runs, on the fake platform: what the next start
// offers after a killed run, after a normal close and with a damaged file,
// and that changes reach the file.
#include <QtTest>

#include "auxwin/log_window.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "jobs/job_list_file.h"

using namespace kiru;
using platform::DialogButton;

namespace {

jobs::SavedRow Row(const QString& name, const QString& status) {
  jobs::TStartRecord record = fakes::SampleJob("/v/" + name + ".avi", "/home/bob/KIRU/" + name + ".mp4");
  record.StartTime = QStringLiteral("00:00:05");
  record.Volume = 150;
  return {{name + ".avi", "3 MB", "00:01:30", name + ".mp4", status},
          status == jobs::StatusDone ? QStringLiteral("The source ended at 00:01:20 of 00:01:30.") : QString(),
          record};
}

// The list a run killed in the middle of its second file leaves.
jobs::SavedJobList KilledRun() {
  jobs::SavedJobList list;
  list.closedNormally = false;
  list.rows = {Row("a", jobs::StatusDone), Row("b", QStringLiteral("37%")), Row("c", jobs::StatusReady)};
  return list;
}

}  // namespace

class JobListFileWidgetTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::FormFixture> fx_;

  QString ListPath() const { return fx_->folders.userDir + QStringLiteral("/joblist.json"); }
  void LeaveList(const jobs::SavedJobList& list) {
    fx_->fake.fileSystem.addFileHolding(ListPath(), jobs::WriteJobList(list));
  }
  // The list file as the next start reads it; nothing when there is none or
  // it cannot be read, which an empty list is not.
  std::optional<jobs::SavedJobList> Kept() const {
    const auto it = fx_->fake.fileSystem.contents.find(ListPath());
    if (it == fx_->fake.fileSystem.contents.end()) return std::nullopt;
    return jobs::ReadJobList(it->second).list;
  }
  // How many rows the kept list holds; -1 when there is no list to read.
  int KeptRows() const {
    const std::optional<jobs::SavedJobList> kept = Kept();
    return kept ? int(kept->rows.size()) : -1;
  }
  QStringList Statuses() const {
    QStringList s;
    for (int i = 0; i < fx_->form->listview->count(); ++i) s << fx_->form->listview->row(i)->status();
    return s;
  }

 private slots:
  void init() { fx_ = std::make_unique<testing::FormFixture>(); }
  void cleanup() { fx_.reset(); }

  void restoreIsOfferedAfterAKilledRun_data() {
    QTest::addColumn<DialogButton>("answer");
    QTest::newRow("yes") << DialogButton::Yes;
    QTest::newRow("no") << DialogButton::No;
  }
  void restoreIsOfferedAfterAKilledRun() {
    QFETCH(DialogButton, answer);
    LeaveList(KilledRun());
    fx_->fake.dialogs.answers.push_back(answer);
    TForm1& form = fx_->make();
    form.RestoreLastSession();

    QCOMPARE(fx_->fake.dialogs.texts(), QStringList{"Restore the 3 files of the last session?"});
    QCOMPARE(fx_->fake.dialogs.last().buttons, DialogButton::Yes | DialogButton::No);
    if (answer == DialogButton::No) {
      QCOMPARE(form.listview->count(), 0);
      QVERIFY(!form.startButton->isEnabled());
      QCOMPARE(KeptRows(), 0);
      return;
    }
    // Done stays done, the file that was converting is ready again.
    QCOMPARE(Statuses(), QStringList({"100%", "ready", "ready"}));
    QVERIFY(!form.listview->isHidden());
    QVERIFY(form.startButton->isEnabled());
    QVERIFY(form.trimBtn->isEnabled());
    const jobs::JobRow* b = form.listview->row(1);
    QCOMPARE(b->text(jobs::ColDestination), QStringLiteral("b.mp4"));
    QCOMPARE(b->record.StartTime, QStringLiteral("00:00:05"));
    QCOMPARE(b->record.Volume, 150);
    QCOMPARE(b->record.OutputPath, QStringLiteral("/home/bob/KIRU/b.mp4"));
    QCOMPARE(form.listview->row(0)->hint(), QStringLiteral("The source ended at 00:01:20 of 00:01:30."));
    // The file now says a session runs, with the rows as they are now.
    const std::optional<jobs::SavedJobList> kept = Kept();
    QVERIFY(kept);
    QVERIFY(!kept->closedNormally);
    QCOMPARE(kept->rows.size(), std::size_t(3));
    QCOMPARE(kept->rows[1].texts.at(jobs::ColStatus), QStringLiteral("ready"));
  }

  void aNormalCloseBringsTheListBackWithoutAsking() {
    jobs::SavedJobList closed = KilledRun();
    closed.closedNormally = true;
    LeaveList(closed);
    fx_->make().RestoreLastSession();
    QVERIFY(fx_->fake.dialogs.calls.empty());
    QCOMPARE(Statuses(), QStringList({"100%", "ready", "ready"}));
  }

  void changesAreWrittenAndTheCloseIsMarked() {
    TForm1& form = fx_->make();
    form.RestoreLastSession();
    QVERIFY(fx_->fake.dialogs.calls.empty());  // nothing to offer on a first start
    QCOMPARE(KeptRows(), 0);
    fx_->addJob("one.avi", "one.mp4");
    fx_->addJob("two.avi", "two.mp4");
    QTRY_COMPARE(KeptRows(), 2);
    // A record changed without a trace in the list, then a click: the next
    // look at the list finds it.
    form.listview->row(1)->record.Volume = 300;
    QTest::mouseClick(form.listview->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    QTRY_COMPARE(Kept().value().rows[1].record.Volume, 300);
    form.listview->removeRow(0);
    QTRY_COMPARE(KeptRows(), 1);
    QVERIFY(!Kept().value().closedNormally);
    fx_->form.reset();
    QVERIFY(Kept().value().closedNormally);
    QCOMPARE(Kept().value().rows.at(0).texts.at(jobs::ColSource), QStringLiteral("two.avi"));
  }

  void aDamagedFileIsReportedOnceAndSetAside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut short") << jobs::WriteJobList(KilledRun()).left(300);
    QTest::newRow("another program's") << QByteArray("{\"settings\": {}}");
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4);
  }
  void aDamagedFileIsReportedOnceAndSetAside() {
    QFETCH(QByteArray, bytes);
    fx_->fake.fileSystem.addFileHolding(ListPath(), bytes);
    fx_->make().RestoreLastSession();
    QCOMPARE(fx_->fake.dialogs.calls.size(), std::size_t(1));
    QVERIFY2(fx_->fake.dialogs.last().text.startsWith("The file list of the last session could not be read"),
             qPrintable(fx_->fake.dialogs.last().text));
    QVERIFY(fx_->fake.dialogs.last().text.contains(ListPath() + ".unreadable"));
    QCOMPARE(fx_->fake.fileSystem.contents[ListPath() + ".unreadable"], bytes);
    QCOMPARE(fx_->form->listview->count(), 0);
    // The next start finds this run's own list and says nothing.
    fx_->form.reset();
    fx_->make().RestoreLastSession();
    QCOMPARE(fx_->fake.dialogs.calls.size(), std::size_t(1));
  }

  // A list file that can't be moved aside is never written over.
  void aDamagedFileThatCannotMoveStays() {
    fx_->fake.fileSystem.addFileHolding(ListPath(), "damaged");
    for (int n = 0; n < 1000; ++n) {
      fx_->fake.fileSystem.addFile(ListPath() + (n ? QStringLiteral(".unreadable-%1").arg(n + 1) : ".unreadable"));
    }
    fx_->make().RestoreLastSession();
    QVERIFY(fx_->fake.dialogs.last().text.contains("could not be moved aside"));
    fx_->addJob("one.avi", "one.mp4");
    fx_->form.reset();
    QCOMPARE(fx_->fake.fileSystem.contents[ListPath()], QByteArray("damaged"));
  }
};

QTEST_MAIN(JobListFileWidgetTest)
#include "job_list_file_widget_test.moc"
