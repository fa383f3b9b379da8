// What the window keeps for the user when the disk refuses it: the old file
// stays, the reason is told once (in the log, and for the job list in a
// box), and the next change tries again. And the hidden partial outputs that
// a killed run left beside the restored rows' outputs.
#include <QtTest>

#include "app/tool_command.h"
#include "auxwin/log_window.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "jobs/job_list_file.h"

using namespace kiru;

namespace {

const QString DiskFull = QStringLiteral("the disk is full");

jobs::SavedJobList TwoRows() {
  jobs::SavedJobList list;
  list.closedNormally = true;
  for (const QString name : {"a", "b"}) {
    list.rows.push_back({{name + ".avi", "3 MB", "00:01:30", name + ".mp4", jobs::StatusReady},
                         QString(),
                         fakes::SampleJob("/v/" + name + ".avi", "/home/bob/KIRU/" + name + ".mp4")});
  }
  return list;
}

}  // namespace

class KeptFilesWidgetTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::FormFixture> fx_;

  QString ListPath() const { return fx_->folders.userDir + QStringLiteral("/joblist.json"); }
  QByteArray ListBytes() const { return fx_->fake.fileSystem.contents[ListPath()]; }
  QString Log() const { return fx_->form->logFrm()->text(); }

 private slots:
  void init() { fx_ = std::make_unique<testing::FormFixture>(); }
  void cleanup() { fx_.reset(); }

  void aFullDiskKeepsTheListAndIsToldOnce() {
    const QByteArray before = jobs::WriteJobList(TwoRows());
    fx_->fake.fileSystem.addFileHolding(ListPath(), before);
    fx_->fake.fileSystem.writeProblems[ListPath()] = DiskFull;
    TForm1& form = fx_->make();
    form.RestoreLastSession();
    QCOMPARE(form.listview->count(), 2);
    QCOMPARE(fx_->fake.dialogs.texts(),
             QStringList{"The list cannot be saved: the disk is full. Your files are safe; the list will be saved "
                         "again when there is room."});
    QCOMPARE(Log().count(QStringLiteral("The job list could not be saved in ") + ListPath() + ": the disk is full."),
             1);

    // Further changes on the full disk: tried again, told no more.
    form.listview->removeRow(0);
    QTRY_COMPARE(fx_->fake.fileSystem.writeTries.count(ListPath()), 2);
    QCOMPARE(fx_->fake.dialogs.calls.size(), std::size_t(1));
    QCOMPARE(Log().count(QStringLiteral("The job list could not be saved")), 1);
    QCOMPARE(ListBytes(), before);

    // Room again: the next change saves the list as it is now.
    fx_->fake.fileSystem.writeProblems.clear();
    fx_->addJob("c.avi", "c.mp4");
    QTRY_VERIFY(ListBytes() != before);
    const jobs::JobListReading kept = jobs::ReadJobList(ListBytes());
    QVERIFY(kept.list);
    QCOMPARE(kept.list->rows.size(), std::size_t(2));
    QCOMPARE(fx_->fake.dialogs.calls.size(), std::size_t(1));

    // A later failure is a new one, told again.
    fx_->fake.fileSystem.writeProblems[ListPath()] = QStringLiteral("input/output error");
    form.listview->removeRow(0);
    QTRY_COMPARE(fx_->fake.dialogs.calls.size(), std::size_t(2));
    QCOMPARE(fx_->fake.dialogs.last().text,
             QStringLiteral("The list cannot be saved: input/output error. Your files are safe; the list will be "
                            "saved again at the next change."));
  }

  void aFullDiskAtTheCloseKeepsTheHistoryAndLogs() {
    const QString history = fx_->folders.destinationIni;
    fx_->fake.fileSystem.addFileHolding(history, "/home/bob/Videos\r\n");
    TForm1& form = fx_->make();
    fx_->fake.fileSystem.writeProblems[history] = DiskFull;
    form.FormDestroy();
    QCOMPARE(fx_->fake.fileSystem.contents[history], QByteArray("/home/bob/Videos\r\n"));
    QCOMPARE(
        Log().count(QStringLiteral("The destination history could not be saved in ") + history + ": the disk is full."),
        1);
  }

  void restoredRowsLoseTheirUnheldPartials() {
    jobs::SavedJobList list = TwoRows();
    fakes::FakeFileSystem& fs = fx_->fake.fileSystem;
    fs.addFileHolding(ListPath(), jobs::WriteJobList(list));
    const QString left = EncoderPartialPath(list.rows[0].record.OutputPath);
    const QString held = EncoderPartialPath(list.rows[1].record.OutputPath);
    const QString stranger = QStringLiteral("/home/bob/KIRU/.other.mp4.zentrix-part");
    for (const QString& path : {left, held, stranger}) fs.addFile(path, 1000);
    fs.held << held;
    fx_->make().RestoreLastSession();
    QVERIFY(!fs.fileExists(left));
    QVERIFY(fs.fileExists(held));
    QVERIFY(fs.fileExists(stranger));
    QVERIFY2(Log().contains("Removed the unfinished output left by the last session: " + left), qPrintable(Log()));
    QVERIFY(!Log().contains(held));
  }
};

QTEST_MAIN(KeptFilesWidgetTest)
#include "kept_files_widget_test.moc"
