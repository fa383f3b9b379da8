// The job list's columns, its visibility and the rules by which handlers
// find the current and the selected jobs.
#include "jobs/job_list.h"

#include <QHeaderView>
#include <QtTest>

#include "app/main_window.h"
#include "fakes/fake_platform.h"

using namespace kiru;
using jobs::JobListView;
using jobs::TStartRecord;

namespace {

// Builds a row whose source path is "/media/" plus the name and whose Destination text is the name
// plus ".mp4". For example, "a.avi" gives the source "/media/a.avi" and the destination
// "a.avi.mp4". The size, duration and ready status are fixed, so tests differ only by name.
jobs::JobRow* AddRow(JobListView& list, const QString& name) {
  TStartRecord record;
  record.SourcePath = QStringLiteral("/media/") + name;
  return list.addRow(
      {name, QStringLiteral("1 MB"), QStringLiteral("00:00:05"), name + QStringLiteral(".mp4"), jobs::StatusReady},
      record);
}

}  // namespace

class JobListTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the five titles, the fixed widths of Duration, Destination and Status, and row-wise
  // multi-selection without in-place editing. It then checks how one added row is aligned and
  // sized.
  void columnsAreTheReportsColumns() {
    JobListView list;
    QCOMPARE(list.columnCount(), 5);
    const QStringList titles = {"Source", "File Size", "Duration", "Destination", "Status"};
    for (int c = 0; c < 5; ++c) QCOMPARE(list.headerItem()->text(c), titles[c]);
    QCOMPARE(list.columnWidth(jobs::ColDuration), 80);
    QCOMPARE(list.columnWidth(jobs::ColDestination), 120);
    QCOMPARE(list.columnWidth(jobs::ColStatus), 60);
    QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);

    // The caption is long so that the Source column has to grow past its starting width to pass
    // the check below.
    jobs::JobRow* row = AddRow(list, QStringLiteral("a very long source file name of a holiday.avi"));
    // The horizontal mask drops the vertical flags, so only left against centred is compared.
    QCOMPARE(row->textAlignment(jobs::ColSource) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    // The loop assumes the column constants run without a gap from ColFileSize to ColStatus, and
    // expects each of these columns centred.
    for (int c = jobs::ColFileSize; c <= jobs::ColStatus; ++c)
      QCOMPARE(row->textAlignment(c) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    // "Source" fits its content, once the rows added together are in.
    QTRY_VERIFY(list.columnWidth(jobs::ColSource) >= list.fontMetrics().horizontalAdvance(row->caption()));
    // caption() is the first text handed to addRow, so the Destination cell is that name plus
    // ".mp4".
    QCOMPARE(row->text(jobs::ColDestination), row->caption() + QStringLiteral(".mp4"));
    QCOMPARE(row->status(), jobs::StatusReady);
  }

  // A caption that changes (the user renames a source) refits its column.
  void columnsFollowChangedTexts() {
    // fitColumns runs first, so that "narrow" is the width fitted to "a.avi" and not the starting
    // width.
    JobListView list;
    jobs::JobRow* row = AddRow(list, QStringLiteral("a.avi"));
    list.fitColumns();
    const int narrow = list.columnWidth(jobs::ColSource);
    row->setText(jobs::ColSource, QStringLiteral("a much longer name that the user typed for the holiday.avi"));
    // QTRY_VERIFY polls through the event loop, because the refit may come later than the setText
    // call.
    QTRY_VERIFY(list.columnWidth(jobs::ColSource) >= list.fontMetrics().horizontalAdvance(row->caption()));
    QVERIFY(list.columnWidth(jobs::ColSource) > narrow);
  }

  // The list has a shown parent, so isVisible reflects the list's own state. With two rows,
  // removing one keeps it shown and removing the last hides it. clear() hides it as well.
  void listIsHiddenWhileEmpty() {
    QWidget host;
    JobListView* list = new JobListView(&host);
    host.show();
    QVERIFY(list->isHidden());
    AddRow(*list, QStringLiteral("a.avi"));
    AddRow(*list, QStringLiteral("b.avi"));
    QVERIFY(list->isVisible());
    list->removeRow(0);
    QVERIFY(list->isVisible());
    list->removeRow(0);
    QVERIFY(list->isHidden());
    AddRow(*list, QStringLiteral("c.avi"));
    list->clear();
    QVERIFY(list->isHidden());
  }

  // Row 1 ("b.avi") is taken out and put back at index 0. Its record then reads "/media/b.avi" at
  // row 0, so the record stays with the item and does not stay with the position.
  void recordTravelsWithItsRow() {
    JobListView list;
    AddRow(list, QStringLiteral("a.avi"));
    AddRow(list, QStringLiteral("b.avi"));
    QTreeWidgetItem* moved = list.takeTopLevelItem(1);
    list.insertTopLevelItem(0, moved);
    QCOMPARE(list.row(0)->record.SourcePath, QStringLiteral("/media/b.avi"));
    QCOMPARE(list.indexOf(list.row(1)), 1);
    // With two rows, index 2 and index -1 are both out of range and give null rather than a row.
    QVERIFY(list.row(2) == nullptr);
    QVERIFY(list.row(-1) == nullptr);
  }

  // An expected value of -1 means a null job and one box. The last case selects row 2 before row 1
  // and still expects row 1, so the earliest row in list order wins over selection order.
  void currentJobFollowsTheOneRowRule_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("expected");  // -1: no job and the message
    QTest::newRow("empty list") << 0 << QList<int>{} << -1;
    QTest::newRow("one row, none selected") << 1 << QList<int>{} << 0;
    QTest::newRow("three rows, none selected") << 3 << QList<int>{} << -1;
    QTest::newRow("first selected in list order") << 3 << QList<int>{2, 1} << 1;
  }

  // Each case builds a fresh form on the fake platform, so the dialog record holds only what
  // CurrentJob did.
  void currentJobFollowsTheOneRowRule() {
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(int, expected);
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    for (int i = 0; i < rows; ++i) AddRow(*form.listview, QStringLiteral("clip%1.avi").arg(i));
    for (int i : selected) form.listview->row(i)->setSelected(true);

    jobs::JobRow* job = form.CurrentJob();
    if (expected < 0) {
      QVERIFY(job == nullptr);
      // Exactly one box is shown, carrying the default text and the window caption.
      QCOMPARE(fake.dialogs.calls.size(), size_t(1));
      QCOMPARE(fake.dialogs.last().text, QStringLiteral("First select a file in the filelist!"));
      QCOMPARE(fake.dialogs.last().caption, QStringLiteral("KIRU dEdo Video Converter"));
    } else {
      QCOMPARE(form.listview->indexOf(job), expected);
      // In the "one row, none selected" case this shows that CurrentJob leaves the single row
      // selected.
      QVERIFY(job->isSelected());
      QVERIFY(fake.dialogs.calls.empty());
    }
  }

  // On an empty list the text passed in replaces the default message.
  void currentJobTakesTheCallersMessage() {
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    QVERIFY(form.CurrentJob(QStringLiteral("First select a file(s)!")) == nullptr);
    QCOMPARE(fake.dialogs.last().text, QStringLiteral("First select a file(s)!"));
  }

  // SelectedJobs never shows a box. A lone unselected row counts and ends up selected, but among
  // several rows with a cleared selection the result is empty. Rows selected as 3 then 1 come back
  // as 1, 3.
  void selectedJobsAreSilentAndInListOrder() {
    fakes::FakePlatform fake;
    TForm1 form(fake.bundle, WorkingFolders{});
    QVERIFY(form.SelectedJobs().isEmpty());
    AddRow(*form.listview, QStringLiteral("only.avi"));
    QCOMPARE(form.SelectedJobs().size(), 1);
    QVERIFY(form.listview->row(0)->isSelected());
    for (int i = 1; i < 4; ++i) AddRow(*form.listview, QStringLiteral("clip%1.avi").arg(i));
    form.listview->clearSelection();
    QVERIFY(form.SelectedJobs().isEmpty());
    form.listview->row(3)->setSelected(true);
    form.listview->row(1)->setSelected(true);
    const QList<jobs::JobRow*> jobs = form.SelectedJobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(form.listview->indexOf(jobs[0]), 1);
    QCOMPARE(form.listview->indexOf(jobs[1]), 3);
    QVERIFY(fake.dialogs.calls.empty());
  }
};

QTEST_MAIN(JobListTest)
#include "job_list_test.moc"
