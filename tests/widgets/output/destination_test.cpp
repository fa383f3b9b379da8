// The destination field: start-up and history file, Enter, completion,
// leaving the field, Browse and Open, with boxes read from the fake platform.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "fakes/form_fixture.h"

using namespace kiru;
using fakes::DialogCall;
using platform::DialogButton;

namespace {

// Text of the box shown when a destination folder cannot be used.
const QString NotValid = QStringLiteral("Destination folder is not valid.\r\n\r\nPlease input another folder.");

}  // namespace

class DestinationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::FormFixture> f_;

  QLineEdit* field() const { return f_->form->pathdir; }
  // The history file's contents as held by the fake file system.
  std::optional<QByteArray> historyFile() { return f_->fake.fileSystem.readFile(f_->folders.destinationIni); }
  // A click into the field remembers the text that bad input falls back to.
  void clickField() { QTest::mouseClick(field(), Qt::LeftButton); }
  // A folder chosen with Browse joins the history.
  void browseTo(const QString& folder) {
    // The folder is added to the fake tree first, so that it exists when Browse returns it.
    f_->fake.fileSystem.addFolderTree(folder);
    f_->fake.dialogs.folderAnswers = {folder};
    f_->form->browseBtnClick();
    QCOMPARE(field()->text(), folder);
  }
  // Goes through the field's Return handling rather than calling a handler directly.
  void typeEnter(const QString& text) {
    field()->setText(text);
    QTest::keyClick(field(), Qt::Key_Return);
  }

 private slots:
  void init() {
    f_ = std::make_unique<testing::FormFixture>();
    // The form is shown and exposed so that clicks, focus changes and frame positions behave as in
    // use.
    f_->make();
    f_->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->form.get()));
  }
  void cleanup() { f_.reset(); }

  void startUpAndShutDownKeepTheHistoryFile() {
    QCOMPARE(field()->text(), QStringLiteral("/home/bob/KIRU"));
    QCOMPARE(f_->form->destinationHistory().Entries(), QStringList({"/home/bob/KIRU"}));
    // At start-up the history holds the default folder, and an empty history file is created.
    QCOMPARE(historyFile(), std::optional<QByteArray>(QByteArray()));  // created empty

    browseTo(QStringLiteral("/srv/Out"));
    // Destroying the form writes the history as one "\r\n"-ended line per entry, in the order
    // added.
    f_->form.reset();
    QCOMPARE(historyFile(), std::optional<QByteArray>("/home/bob/KIRU\r\n/srv/Out\r\n"));

    // Both line endings are read. The "/c/a" line differs from "/C/A" only in case and does not
    // appear in the loaded entries.
    f_->fake.fileSystem.addFileHolding(f_->folders.destinationIni, "/C/A\n/c/a\r\n");
    f_->make();
    QCOMPARE(f_->form->destinationHistory().Entries(), QStringList({"/C/A", "/home/bob/KIRU"}));
  }

  void enterCreatesAfterAskingAndRetargets() {
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    f_->addJob(QStringLiteral("b.avi"), QStringLiteral("b.mp4"));
    f_->form->listview->selectAll();
    clickField();
    f_->fake.dialogs.answers.push_back(DialogButton::Yes);
    // A relative name is resolved under the user folder. Yes creates it, and both selected jobs
    // are retargeted to it.
    typeEnter(QStringLiteral("Movies"));

    const QString movies = f_->folders.userDir + QStringLiteral("/Movies");
    QCOMPARE(field()->text(), movies);
    const DialogCall& box = f_->fake.dialogs.last();
    QCOMPARE(box.caption, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QStringLiteral("Create a new folder? "));
    QCOMPARE(box.buttons, DialogButton::Yes | DialogButton::No);
    // The question stands 310 pixels right of and 150 below the window's top-left corner.
    QCOMPARE(box.topLeft, std::optional<QPoint>(f_->form->frameGeometry().topLeft() + QPoint(310, 150)));
    QCOMPARE(f_->fake.fileSystem.created, QStringList({movies}));
    QCOMPARE(f_->form->listview->row(0)->record.OutputPath.text(), movies + QStringLiteral("/a.mp4"));
    QCOMPARE(f_->form->listview->row(1)->record.OutputPath.text(), movies + QStringLiteral("/b.mp4"));
    QCOMPARE(f_->form->destinationHistory().Entries().size(), 1);  // Enter alone adds nothing
  }

  void enterDeclinedOrImpossibleRestores() {
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    clickField();
    f_->fake.dialogs.answers.push_back(DialogButton::No);
    // No restores the text remembered by the click and creates nothing.
    typeEnter(QStringLiteral("/home/bob/New"));
    QCOMPARE(field()->text(), QStringLiteral("/home/bob/KIRU"));
    QVERIFY(f_->fake.fileSystem.created.isEmpty());

    // The fake refuses to create this folder, so Yes fails. The "not valid" box appears, a folder
    // browser follows, and the field and job keep their old values.
    f_->fake.fileSystem.refuseCreate << QStringLiteral("/nowhere/x");
    f_->fake.dialogs.answers.push_back(DialogButton::Yes);
    typeEnter(QStringLiteral("/nowhere/x"));
    QCOMPARE(f_->fake.dialogs.texts().last(), NotValid);
    QCOMPARE(f_->fake.dialogs.calls.back().kind, DialogCall::Kind::BrowseFolder);
    QCOMPARE(f_->fake.dialogs.calls.back().caption, QStringLiteral("Please select a folder:"));
    QCOMPARE(field()->text(), QStringLiteral("/home/bob/KIRU"));
    QCOMPARE(f_->form->listview->row(0)->record.OutputPath.text(), QStringLiteral("/home/bob/KIRU/a.mp4"));
  }

  void enterOnExistingFolderWithoutSelectionChangesNoJob() {
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/srv/out"));
    for (const char* name : {"a", "b", "c"}) f_->addJob(name + QStringLiteral(".avi"), name + QStringLiteral(".mp4"));
    // An existing folder needs no question, and with no job selected every output path stays as it
    // was.
    typeEnter(QStringLiteral("/srv/out"));
    QVERIFY(f_->fake.dialogs.calls.empty());
    QCOMPARE(f_->form->listview->row(0)->record.OutputPath.text(), QStringLiteral("/home/bob/KIRU/a.mp4"));
    // "~/" expands to the home folder, and the trailing slash is dropped.
    typeEnter(QStringLiteral("~/"));
    QCOMPARE(field()->text(), QStringLiteral("/home/bob"));
  }

  void keyUpCompletesFromHistory() {
    browseTo(QStringLiteral("/media/Videos"));
    field()->clear();
    // Typing "/m" proposes the history entry and selects the rest from position 2.
    QTest::keyClicks(field(), QStringLiteral("/m"));
    QCOMPARE(field()->text(), QStringLiteral("/media/Videos"));
    QCOMPARE(field()->selectionStart(), 2);
    QCOMPARE(field()->selectedText(), QStringLiteral("edia/Videos"));
    // The typed "E" is accepted and the selection moves to 3, but the text keeps the entry's own
    // case.
    QTest::keyClicks(field(), QStringLiteral("E"));  // typing on replaces the proposed rest
    QCOMPARE(field()->text(), QStringLiteral("/media/Videos"));
    QCOMPARE(field()->selectionStart(), 3);
    // Backspace removes the selected proposal and leaves what was typed.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QCOMPARE(field()->text(), QStringLiteral("/me"));
    field()->setText(QStringLiteral("/x"));
    // With no entry matching "/x", the slash is typed as is.
    QTest::keyClick(field(), Qt::Key_Slash);
    QCOMPARE(field()->text(), QStringLiteral("/x/"));
  }

  void leavingKeepsFoldersOnlyAndRemembersThem() {
    f_->fake.fileSystem.addFolderTree(f_->folders.userDir + QStringLiteral("/Clips"));
    auto* other = new QLineEdit(f_->form.get());
    other->show();
    clickField();
    // A folder that does not exist is dropped when focus leaves, and the text remembered at the
    // click returns.
    field()->setText(QStringLiteral("/not/there"));
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(field()->text(), QStringLiteral("/home/bob/KIRU"));

    field()->setFocus(Qt::TabFocusReason);
    // A relative name resolving under UserDir is kept as typed and joins the history as typed.
    field()->setText(QStringLiteral("Clips"));  // relative: under UserDir
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(field()->text(), QStringLiteral("Clips"));
    QVERIFY(f_->form->destinationHistory().Entries().contains(QStringLiteral("Clips")));
  }

  void browseTakesTheFolderAndRetargets() {
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/srv/Out"));
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    f_->addJob(QStringLiteral("b.avi"), QStringLiteral("b.mp4"));
    f_->form->listview->selectAll();
    // Answers are taken in turn: "/srv/Out/" with a trailing slash, an empty answer meaning
    // cancel, and the root folder.
    f_->fake.dialogs.folderAnswers = {QStringLiteral("/srv/Out/"), QString(), QStringLiteral("/")};
    f_->form->browseBtn->click();
    QCOMPARE(f_->fake.dialogs.calls.at(0).caption, QStringLiteral("Please select a folder:"));
    QCOMPARE(field()->text(), QStringLiteral("/srv/Out"));
    QVERIFY(f_->form->destinationHistory().Entries().contains(QStringLiteral("/srv/Out")));
    QCOMPARE(f_->form->listview->row(1)->record.OutputPath.text(), QStringLiteral("/srv/Out/b.mp4"));

    f_->form->browseBtnClick();  // cancelled
    QCOMPARE(field()->text(), QStringLiteral("/srv/Out"));
    f_->form->browseBtnClick();
    // The root keeps its slash, and the output becomes "/a.mp4".
    QCOMPARE(field()->text(), QStringLiteral("/"));
    QCOMPARE(f_->form->listview->row(0)->record.OutputPath.text(), QStringLiteral("/a.mp4"));
  }

  void retargetKeepsOutputPathWithinItsRoom() {
    // The folder path is 245 characters long. The full output path would be 269, so the name is
    // shortened to give a path of exactly 255 that still ends in ".mp4".
    const QString deep = QStringLiteral("/srv/") + QString(240, u'd');
    f_->fake.fileSystem.addFolderTree(deep);
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a long holiday name.mp4"));
    f_->fake.dialogs.folderAnswers = {deep};
    f_->form->browseBtnClick();
    const QString path = f_->form->listview->row(0)->record.OutputPath;
    QCOMPARE(path.size(), 255);
    QVERIFY(path.endsWith(QStringLiteral(".mp4")));
    // The cell shows only the part after the folder and its slash, here 9 characters.
    QCOMPARE(f_->form->listview->row(0)->text(jobs::ColDestination), path.mid(deep.size() + 1));
  }

  void folderWithoutRoomForANameIsNotValid() {
    // With "/x.mp4" the path would pass the 255 characters of an OutputPath.
    const QString deep = QStringLiteral("/srv/") + QString(246, u'd');
    f_->fake.fileSystem.addFolderTree(deep);
    f_->addJob(QStringLiteral("a.avi"), QStringLiteral("a.mp4"));
    clickField();
    // Enter on it shows "not valid" and opens the folder browser. Choosing it with Browse shows
    // the box a second time, and nothing changes.
    typeEnter(deep);
    QCOMPARE(f_->fake.dialogs.texts(), QStringList({NotValid}));
    QCOMPARE(f_->fake.dialogs.calls.back().kind, DialogCall::Kind::BrowseFolder);
    QCOMPARE(field()->text(), QStringLiteral("/home/bob/KIRU"));

    f_->fake.dialogs.folderAnswers = {deep};
    f_->form->browseBtnClick();
    QCOMPARE(f_->fake.dialogs.texts(), QStringList({NotValid, NotValid}));
    QCOMPARE(field()->text(), QStringLiteral("/home/bob/KIRU"));
    QCOMPARE(f_->form->listview->row(0)->record.OutputPath.text(), QStringLiteral("/home/bob/KIRU/a.mp4"));

    // Adding falls back as for a missing folder, silently.
    field()->setText(deep);
    // EnsureDestination swaps the unusable folder for the user folder without another box.
    f_->form->EnsureDestination();
    QCOMPARE(field()->text(), f_->folders.userDir);
    QCOMPARE(f_->fake.dialogs.texts().size(), 2);
  }

  void openShowsAnExistingFolderOnly() {
    // While ~/KIRU is missing, Open shows nothing; once the folder exists, Open passes it to the
    // shell.
    f_->form->OpenBtn->click();
    QVERIFY(f_->fake.shell.opened.isEmpty());  // ~/KIRU doesn't exist yet
    f_->fake.fileSystem.addFolderTree(QStringLiteral("/home/bob/KIRU"));
    f_->form->OpenBtnClick();
    QCOMPARE(f_->fake.shell.opened, QStringList({"/home/bob/KIRU"}));
  }
};

QTEST_MAIN(DestinationTest)
#include "destination_test.moc"
