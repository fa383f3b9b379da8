// Editing the job list through its handlers on the fake platform: the name
// editor's place and naming rules, moving, removing and clearing rows, and
// the row press that loads a job into the selectors.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include "auxwin/log_window.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"
#include "jobs/job_list.h"

using namespace kiru;

// Every test starts from the fixture built in init: three jobs clip0 to clip2 writing to
// /home/bob/KIRU, the job buttons enabled and the window exposed.
class ListEditingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { f_.reset(); }
  void editorCoversTheDestinationCell();
  void editorFollowsTheSidewaysScroll();
  void namingRules_data();
  void namingRules();
  void rowsOwnFilesAreNeverOffered();
  void enterCommitsAndSelects();
  void moveUpAndDown();
  void removeAndClear();
  void openEditorOfARemovedRowCommitsNothing();
  void openEditorFollowsItsRow();
  void rowPressLoadsTheJobIntoTheSelectors();
  void pressBelowTheRowsHidesTheEditor();

 private:
  TForm1& form() { return *f_->form; }
  fakes::FakePlatform& fake() { return f_->fake; }
  // The middle of a row's Destination cell in viewport coordinates, which is where the form's
  // mouse handler expects points.
  QPoint destinationCell(jobs::JobRow* row) const;
  // Where the editor stands over a row's "Destination" cell.
  QRect editorPlace(jobs::JobRow* row) const;
  // Opens the name editor the same way a user press does, by calling the form's mouse-down handler
  // inside the Destination cell.
  void openEditor(jobs::JobRow* row);
  QStringList captions() const;

  // Recreated in init and reset in cleanup, so no form, fake file or queued answer carries over
  // between tests.
  std::unique_ptr<testing::FormFixture> f_;
};

void ListEditingTest::init() {
  f_ = std::make_unique<testing::FormFixture>();
  // The destination folder must exist before the form is made, so that its checks take
  // /home/bob/KIRU as valid.
  fake().fileSystem.addFolderTree(QStringLiteral("/home/bob/KIRU"));
  f_->make();
  for (const char* name : {"clip0.avi", "clip1.avi", "clip2.avi"}) {
    const QString source = QString::fromLatin1(name);
    // chopped(4) strips ".avi", so "clip0.avi" gets the output "clip0.mp4".
    f_->addJob(source, source.chopped(4) + QStringLiteral(".mp4"));
  }
  // The four buttons are enabled here, so that removeAndClear can see them switched off once the
  // list empties.
  form().startButton->setEnabled(true);
  form().trimBtn->setEnabled(true);
  form().CropBtn->setEnabled(true);
  form().effectBtn->setEnabled(true);
  form().pathdir->setText(QStringLiteral("/home/bob/KIRU/"));
  // Geometry checks need a laid-out, exposed window, because visualItemRect and section positions
  // are meaningless before that.
  form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
}

QPoint ListEditingTest::destinationCell(jobs::JobRow* row) const {
  jobs::JobListView* list = f_->form->listview;
  // sectionViewportPosition gives the column's left edge after any sideways scroll, so the point
  // follows the scroll.
  const int left = list->header()->sectionViewportPosition(jobs::ColDestination);
  return {left + list->columnWidth(jobs::ColDestination) / 2, list->visualItemRect(row).center().y()};
}

QRect ListEditingTest::editorPlace(jobs::JobRow* row) const {
  jobs::JobListView* list = f_->form->listview;
  const QRect cell = list->visualItemRect(row);
  const int left = list->header()->sectionViewportPosition(jobs::ColDestination);
  // The editor sits one pixel left of and above the cell, keeps the column's width and is two
  // pixels taller. For example, a cell at left 300, top 20, width 120 and height 18 gives (299,
  // 19, 120, 20).
  return {left - 1, cell.top() - 1, list->columnWidth(jobs::ColDestination), cell.height() + 2};
}

void ListEditingTest::openEditor(jobs::JobRow* row) {
  const QPoint at = destinationCell(row);
  form().listviewMouseDown(at.x(), at.y());
}

QStringList ListEditingTest::captions() const {
  QStringList list;
  for (int i = 0; i < f_->form->listview->count(); ++i) list << f_->form->listview->row(i)->caption();
  return list;
}

// Opening on row 2 makes it the edited row and places the editor inside the list's viewport,
// exactly over the cell, holding that row's destination text.
void ListEditingTest::editorCoversTheDestinationCell() {
  jobs::JobListView* list = form().listview;
  jobs::JobRow* row = list->row(2);
  openEditor(row);
  const QRect cell = list->visualItemRect(row);
  const int left = list->header()->sectionViewportPosition(jobs::ColDestination);
  QCOMPARE(form().editedRow(), row);
  QVERIFY(form().listEdit->isVisibleTo(&form()));
  QCOMPARE(form().listEdit->parentWidget(), list->viewport());
  QCOMPARE(form().listEdit->geometry(), editorPlace(row));
  QCOMPARE(form().listEdit->text(), QStringLiteral("clip2.mp4"));

  // The cell's edges are not in it.
  form().listEditExit();
  // A press at the column's first pixel, and one at the first pixel past its width, open no
  // editor. The area that opens the editor therefore excludes both edges.
  form().listviewMouseDown(left, cell.center().y());
  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  form().listviewMouseDown(left + list->columnWidth(jobs::ColDestination), cell.center().y());
  QVERIFY(!form().listEdit->isVisibleTo(&form()));
}

void ListEditingTest::editorFollowsTheSidewaysScroll() {
  jobs::JobListView* list = form().listview;
  // A caption of 120 "w" widens Source far enough that the horizontal scroll bar can move at least
  // 40 pixels.
  list->row(1)->setText(jobs::ColSource, QString(120, u'w') + QStringLiteral(".avi"));
  list->fitColumns();
  QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 40);
  list->horizontalScrollBar()->setValue(40);
  const int left = list->header()->sectionViewportPosition(jobs::ColDestination);
  // After scrolling by 40, Destination's left edge is the sum of the three columns before it minus
  // 40. The editor must stand one pixel left of that edge.
  QCOMPARE(left, list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) - 40);
  openEditor(list->row(1));
  QCOMPARE(form().listEdit->x(), left - 1);
  QVERIFY(form().listEdit->isVisibleTo(&form()));
}

// Each case gives the typed name, the files already in the folder, the queued Yes/No answers and
// whether the trash refuses. The results are the final name, the trashed paths and any extra
// boxes.
void ListEditingTest::namingRules_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("existing");
  QTest::addColumn<QList<int>>("answers");  // 1 = Yes, 0 = No
  QTest::addColumn<bool>("trashRefuses");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("trashed");
  QTest::addColumn<QStringList>("boxes");  // message boxes besides the question
  // A missing extension gets ".mp4", a different extension is replaced, and ".MP4" becomes
  // lowercase. An empty name, or one starting with a blank, keeps row 1's previous "clip1.mp4".
  QTest::newRow("no extension") << "holiday" << QStringList{} << QList<int>{} << false << "holiday.mp4" << QStringList{}
                                << QStringList{};
  QTest::newRow("other extension") << "holiday.avi" << QStringList{} << QList<int>{} << false << "holiday.mp4"
                                   << QStringList{} << QStringList{};
  QTest::newRow("extension in capitals") << "holiday.MP4" << QStringList{} << QList<int>{} << false << "holiday.mp4"
                                         << QStringList{} << QStringList{};
  QTest::newRow("empty") << "" << QStringList{} << QList<int>{} << false << "clip1.mp4" << QStringList{}
                         << QStringList{};
  QTest::newRow("blank first") << " holiday" << QStringList{} << QList<int>{} << false << "clip1.mp4" << QStringList{}
                               << QStringList{};
  // Each No appends "(new)" and checks again: "holiday.mp4" and "holiday(new).mp4" both exist, so
  // two Nos give "holiday(new)(new).mp4".
  QTest::newRow("No, twice") << "holiday" << QStringList{"holiday.mp4", "holiday(new).mp4"} << QList<int>{0, 0} << false
                             << "holiday(new)(new).mp4" << QStringList{} << QStringList{};
  // Yes moves the existing file to the trash and keeps the typed name.
  QTest::newRow("Yes trashes") << "holiday" << QStringList{"holiday.mp4"} << QList<int>{1} << false << "holiday.mp4"
                               << QStringList{"/home/bob/KIRU/holiday.mp4"} << QStringList{};
  // Yes that can't be carried out says so; the file stays.
  QTest::newRow("Yes without a trash")
      << "holiday" << QStringList{"holiday.mp4"} << QList<int>{1} << true << "holiday(new).mp4" << QStringList{}
      << QStringList{
             "The existing file can't be moved to the trash, so it is kept:\r\n/home/bob/KIRU/holiday.mp4\r\n\r\n"
             "The output takes another name."};
}

// Row 1 is edited after creating the existing files under /home/bob/KIRU and queueing one dialog
// answer per expected question.
void ListEditingTest::namingRules() {
  QFETCH(QString, typed);
  QFETCH(QStringList, existing);
  QFETCH(QList<int>, answers);
  QFETCH(bool, trashRefuses);
  QFETCH(QString, name);
  QFETCH(QStringList, trashed);
  QFETCH(QStringList, boxes);
  for (const QString& file : existing) fake().fileSystem.addFile(QStringLiteral("/home/bob/KIRU/") + file);
  for (int a : answers) fake().dialogs.answers.push_back(a ? platform::DialogButton::Yes : platform::DialogButton::No);
  fake().fileSystem.trashRefuses = trashRefuses;

  jobs::JobRow* row = form().listview->row(1);
  openEditor(row);
  form().listEdit->setText(typed);
  QCOMPARE(row->text(jobs::ColDestination), typed);  // the cell follows every change
  // Leaving the editor is what commits the typed text and runs the naming rules.
  form().listEditExit();

  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  QCOMPARE(row->text(jobs::ColDestination), name);
  QCOMPARE(QString(row->record.OutputPath), QStringLiteral("/home/bob/KIRU/") + name);
  QCOMPARE(fake().fileSystem.trash, trashed);
  // Each pre-existing file is still present unless this case expects it in the trash.
  for (const QString& file : existing)
    QCOMPARE(fake().fileSystem.fileExists(QStringLiteral("/home/bob/KIRU/") + file),
             !trashed.contains("/home/bob/KIRU/" + file));
  // Message boxes are collected apart from questions. Each question must ask "File
  // exists,rewrite?" at the form's notice position, and the number of questions must equal the
  // number of queued answers.
  QStringList shown;
  qsizetype asked = 0;
  for (const auto& call : fake().dialogs.calls) {
    if (call.kind == fakes::DialogCall::Kind::Message) {
      shown << call.text;
      continue;
    }
    ++asked;
    QCOMPARE(call.text, QStringLiteral("File exists,rewrite?"));
    QCOMPARE(call.topLeft, std::optional<QPoint>(form().NoticePosition()));
  }
  QCOMPARE(asked, answers.size());
  QCOMPARE(shown, boxes);
}

void ListEditingTest::rowsOwnFilesAreNeverOffered() {
  fakes::FakeFileSystem& fs = fake().fileSystem;
  jobs::JobListView* list = form().listview;
  // Opens row's editor, types, commits and returns the resulting Destination text.
  const auto rename = [&](jobs::JobRow* row, const QString& typed) {
    openEditor(row);
    form().listEdit->setText(typed);
    form().listEditExit();
    return row->text(jobs::ColDestination);
  };

  // A finished row's output is its own: confirming its name asks nothing.
  jobs::JobRow* done = list->row(1);
  // A done row whose output file exists keeps its name both when typed in full and when typed
  // without an extension, and no question is asked.
  done->setStatus(jobs::StatusDone);
  fs.addFile(QStringLiteral("/home/bob/KIRU/clip1.mp4"));
  QCOMPARE(rename(done, QStringLiteral("clip1.mp4")), QStringLiteral("clip1.mp4"));
  QCOMPARE(rename(done, QStringLiteral("clip1")), QStringLiteral("clip1.mp4"));
  QVERIFY(fake().dialogs.calls.empty());

  // A file at the name of a row that has not converted is not its output.
  fs.addFile(QStringLiteral("/home/bob/KIRU/clip0.mp4"));
  // Row 0 has not converted, so its existing clip0.mp4 is a stranger's file. The question is
  // asked, and No leads to "clip0(new).mp4".
  fake().dialogs.answers = {platform::DialogButton::No};
  QCOMPARE(rename(list->row(0), QStringLiteral("clip0.mp4")), QStringLiteral("clip0(new).mp4"));
  QCOMPARE(fake().dialogs.calls.size(), size_t(1));

  // Sources in the destination folder, another row's and the row's own, are
  // never offered for replacing, whatever the answer would be.
  fake().dialogs.calls.clear();
  // Two Yes answers are queued but none may be used. Names that hit a listed source go straight to
  // "(new)" and log the reason, and nothing is trashed.
  fake().dialogs.answers = {platform::DialogButton::Yes, platform::DialogButton::Yes};
  list->row(0)->record.SourcePath = QStringLiteral("/home/bob/KIRU/film.mp4");
  list->row(2)->record.SourcePath = QStringLiteral("/home/bob/KIRU/own.mp4");
  fs.addFile(QStringLiteral("/home/bob/KIRU/film.mp4"));
  fs.addFile(QStringLiteral("/home/bob/KIRU/own.mp4"));
  QCOMPARE(rename(list->row(2), QStringLiteral("film")), QStringLiteral("film(new).mp4"));
  QCOMPARE(rename(list->row(2), QStringLiteral("own.mp4")), QStringLiteral("own(new).mp4"));
  QVERIFY(fake().dialogs.calls.empty());
  QVERIFY(fs.trash.isEmpty());
  QVERIFY(fs.fileExists(QStringLiteral("/home/bob/KIRU/film.mp4")) &&
          fs.fileExists(QStringLiteral("/home/bob/KIRU/own.mp4")));
  const QString log = form().logFrm()->text();
  for (const char* source : {"/home/bob/KIRU/film.mp4", "/home/bob/KIRU/own.mp4"})
    QVERIFY2(log.contains(QString::fromLatin1(source) + QStringLiteral(" is a source in the job list")),
             qPrintable(log));
  // Clears the unused answers so none stays queued after the test.
  fake().dialogs.answers.clear();
}

void ListEditingTest::enterCommitsAndSelects() {
  // The window must be active, or the editor could not take keyboard focus and Return would go
  // elsewhere.
  form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form()));
  jobs::JobRow* row = form().listview->row(0);
  openEditor(row);
  QTRY_VERIFY(form().listEdit->hasFocus());
  form().listEdit->setText(QStringLiteral("party"));
  // Return commits "party" as "party.mp4", hides the editor, selects the row and moves focus to
  // OpenBtn.
  QTest::keyClick(form().listEdit, Qt::Key_Return);
  QVERIFY(row->isSelected());
  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  QCOMPARE(row->text(jobs::ColDestination), QStringLiteral("party.mp4"));
  QVERIFY(form().OpenBtn->hasFocus());
}

void ListEditingTest::moveUpAndDown() {
  jobs::JobListView* list = form().listview;
  // A progress text is set as status, so the move can be seen carrying the status along with the
  // caption, destination and record.
  list->row(0)->setStatus(QStringLiteral("37%"));
  list->row(0)->setSelected(true);
  // Moving the first row up changes nothing.
  form().mUpBtnClick();  // first row up: nothing
  QCOMPARE(captions(), (QStringList{"clip0.avi", "clip1.avi", "clip2.avi"}));

  form().mDownBtnClick();
  QCOMPARE(captions(), (QStringList{"clip1.avi", "clip0.avi", "clip2.avi"}));
  jobs::JobRow* moved = list->row(1);
  QVERIFY(moved->isSelected());
  QCOMPARE(moved->status(), QStringLiteral("37%"));
  QCOMPARE(moved->text(jobs::ColDestination), QStringLiteral("clip0.mp4"));
  QCOMPARE(QString(moved->record.SourcePath), QStringLiteral("/v/clip0.avi"));

  // The first down moves clip0 to the last place; the second finds it last and changes nothing.
  form().mDownBtnClick();
  form().mDownBtnClick();  // last row down: nothing
  QCOMPARE(captions(), (QStringList{"clip1.avi", "clip2.avi", "clip0.avi"}));
  // Other selected rows keep their selection.
  list->row(0)->setSelected(true);
  // Move Up acts on the first selected row in list order, here row 0, so nothing moves.
  form().mUpBtnClick();  // the first selected row is row 0: nothing
  // MoveRow with true moves row 2 up one place: clip1, clip2, clip0 becomes clip1, clip0, clip2.
  // Both selections survive.
  form().MoveRow(list->row(2), true, false);
  QCOMPARE(captions(), (QStringList{"clip1.avi", "clip0.avi", "clip2.avi"}));
  QCOMPARE(list->selectedRows().size(), 2);
  list->clearSelection();
  form().mDownBtnClick();  // nothing selected: nothing
  QCOMPARE(captions(), (QStringList{"clip1.avi", "clip0.avi", "clip2.avi"}));
}

void ListEditingTest::removeAndClear() {
  jobs::JobListView* list = form().listview;
  list->row(0)->setSelected(true);
  list->row(2)->setSelected(true);
  // Deleting rows 0 and 2 leaves clip1. With a row left, Start stays enabled and the list stays
  // shown, while the preview label resets.
  form().delBtnClick();
  QCOMPARE(captions(), QStringList{"clip1.avi"});
  QVERIFY(form().startButton->isEnabled());
  QVERIFY(list->isVisibleTo(&form()));
  QCOMPARE(form().videoNamelabel->text(), QStringLiteral("Preview the source file"));

  form().delBtnClick();  // nothing selected: only the preview is cleared
  QCOMPARE(list->count(), 1);
  list->row(0)->setSelected(true);
  // Removing the last row disables the four job buttons and hides the list.
  form().delBtnClick();
  QCOMPARE(list->count(), 0);
  for (QWidget* w :
       std::initializer_list<QWidget*>{form().startButton, form().trimBtn, form().CropBtn, form().effectBtn})
    QVERIFY(!w->isEnabled());
  QVERIFY(!list->isVisibleTo(&form()));

  f_->addJob(QStringLiteral("again.avi"), QStringLiteral("again.mp4"));
  form().startButton->setEnabled(true);
  // Clear All empties the list in one step and leads to the same disabled, hidden state.
  form().clearBtnClick();
  QCOMPARE(list->count(), 0);
  QVERIFY(!form().startButton->isEnabled());
  QVERIFY(!list->isVisibleTo(&form()));
}

void ListEditingTest::openEditorOfARemovedRowCommitsNothing() {
  // "taken.mp4" exists, so committing the typed "taken" would ask a question. No question
  // therefore proves that nothing was committed.
  fake().fileSystem.addFile(QStringLiteral("/home/bob/KIRU/taken.mp4"));
  jobs::JobRow* row = form().listview->row(1);
  openEditor(row);
  form().listEdit->setText(QStringLiteral("taken"));
  row->setSelected(true);
  form().delBtnClick();
  // Deleting the edited row forgets it and hides the editor, so the later exit below has no row to
  // write to.
  QCOMPARE(form().editedRow(), nullptr);
  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  form().listEditExit();  // a late loss of focus finds nothing to commit
  QVERIFY(fake().dialogs.calls.empty());
  QVERIFY(fake().fileSystem.trash.isEmpty());

  openEditor(form().listview->row(0));
  // Clear All forgets an open editor in the same way.
  form().clearBtnClick();
  form().listEditExit();
  QCOMPARE(form().editedRow(), nullptr);
  QVERIFY(fake().dialogs.calls.empty());
}

void ListEditingTest::openEditorFollowsItsRow() {
  jobs::JobListView* list = form().listview;
  // Four rows, with row 1 being edited. The steps below shift that row, and the editor must stay
  // over it each time.
  f_->addJob(QStringLiteral("clip3.avi"), QStringLiteral("clip3.mp4"));
  jobs::JobRow* edited = list->row(1);
  openEditor(edited);
  form().listEdit->setText(QStringLiteral("party"));

  // A row above it goes: the editor moves up with its row.
  list->row(0)->setSelected(true);
  // Deleting row 0 moves the edited row to index 0, and the editor moves up with it.
  form().delBtnClick();
  QCOMPARE(list->indexOf(edited), 0);
  QCOMPARE(form().listEdit->geometry(), editorPlace(edited));
  // Its row moves down, and another row moves over it.
  form().MoveRow(edited, false, false);
  QCOMPARE(form().listEdit->geometry(), editorPlace(edited));
  form().MoveRow(list->row(2), true, false);
  QCOMPARE(list->indexOf(edited), 2);
  QCOMPARE(form().listEdit->geometry(), editorPlace(edited));
  // A wide new row widens the columns left of it.
  const int before = form().listEdit->x();
  // An 80-"w" caption widens Source. The refit may come later, hence QTRY, and the editor then
  // shifts right while keeping its text and row.
  f_->addJob(QString(80, u'w') + QStringLiteral(".avi"), QStringLiteral("wide.mp4"));
  QTRY_VERIFY(form().listEdit->x() > before);
  QCOMPARE(form().listEdit->geometry(), editorPlace(edited));
  QVERIFY(form().listEdit->isVisibleTo(&form()));
  QCOMPARE(form().editedRow(), edited);
  QCOMPARE(form().listEdit->text(), QStringLiteral("party"));

  // Move Down gives the list the focus, which commits the edit: to its own
  // row, wherever that went.
  list->clearSelection();
  edited->setSelected(true);
  // Move Down commits "party" to the edited row before moving it from index 2 to 3, after the wide
  // row.
  form().mDownBtnClick();
  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  QCOMPARE(list->indexOf(edited), 3);
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->row(i)->text(jobs::ColDestination);
  QCOMPARE(names, (QStringList{"clip2.mp4", "clip3.mp4", "wide.mp4", "party.mp4"}));
}

void ListEditingTest::rowPressLoadsTheJobIntoTheSelectors() {
  jobs::JobRow* row = form().listview->row(2);
  // The profile name is uppercased, yet the selector lands on index 3, so the profile match
  // ignores case.
  row->record.ProfileName = form().profileBox->itemText(3).toUpper();
  row->record.VideoBitRate = QStringLiteral("99999 kbps");
  row->record.AudioBitRate = QStringLiteral("1 kbps");
  row->record.OutputPath = QStringLiteral("/home/bob/Videos/clip2.mp4");
  row->record.SourceDuration = QStringLiteral("00:01:00");
  QSignalSpy profileChosen(form().profileBox, &QComboBox::activated);
  const QRect rect = form().listview->visualItemRect(row);
  // The press is 4 pixels into the row's first column, away from the Destination cell, so it loads
  // the job without opening the editor.
  form().listviewMouseDown(rect.left() + 4, rect.center().y());

  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  QCOMPARE(form().profileBox->currentIndex(), 3);
  QCOMPARE(form().VQualityBtn->currentText(), QStringLiteral("High"));
  QCOMPARE(form().AQualityBtn->currentText(), QStringLiteral("Low"));
  // The profile is set without emitting activated, the signal of a user's choice.
  QCOMPARE(profileChosen.count(), 0);
  // The destination field takes the output's folder with a trailing slash. The duration "00:01:00"
  // gives the track bar a maximum of 60, starting at 0.
  QCOMPARE(form().pathdir->text(), QStringLiteral("/home/bob/Videos/"));
  QCOMPARE(form().snapshotDir(), QStringLiteral("/home/bob/Videos/"));
  QCOMPARE(form().videoNamelabel->text(), QStringLiteral("clip2.avi"));
  QCOMPARE(form().TrackBar1->maximum(), 60);
  QCOMPARE(form().TrackBar1->value(), 0);
  // The job itself is untouched.
  QCOMPARE(QString(row->record.VideoBitRate), QStringLiteral("99999 kbps"));
}

void ListEditingTest::pressBelowTheRowsHidesTheEditor() {
  openEditor(form().listview->row(0));
  form().listEditExit();
  openEditor(form().listview->row(0));
  // 30 pixels below the last row's bottom is a press on no row.
  const int below = form().listview->visualItemRect(form().listview->row(2)).bottom() + 30;
  form().listviewMouseDown(10, below);
  QCOMPARE(form().editedRow(), nullptr);
  QVERIFY(!form().listEdit->isVisibleTo(&form()));
  QCOMPARE(form().videoNamelabel->text(), QStringLiteral("Preview the source file"));
}

QTEST_MAIN(ListEditingTest)
#include "list_editing_test.moc"
