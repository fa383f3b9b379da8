// The main window's preview driven through its handlers on the fake
// platform: the state table (No source, Loaded, Playing, Paused), the clock
// and the end of play, seeking on the bar, snapshots and their folder.
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "auxwin/log_window.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"
#include "jobs/job_list.h"
#include "tools/tool_contract.h"

using namespace kiru;

namespace {

// Window id the fake returns for every window search, so each player start finds its window;
// keysSent keeps only the keys sent to this id.
constexpr platform::ForeignWindowId PlayerWindow = 0x4400007;
// The tests expect the pause key for both pausing and resuming, and the quit key for Stop, for the
// tick past the end and for Clear.
constexpr int PauseKey = tools::PlayerPauseKey, QuitKey = tools::PlayerQuitKey;

// The four states verifyState checks; only Playing and Paused have a known player window, and
// NoSource holds until a row is clicked.
enum class State { NoSource, Loaded, Playing, Paused };

}  // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after each one, so every
// test starts on a new fixture and a new form.
class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { f_.reset(); }
  void rowClickLoadsAndPlayPausesResumesAndStops();
  void clockCountsToTheEndAndTheTickAfterItQuits();
  void releaseOnTheBarStartsAtItsSecondInEveryState_data();
  void releaseOnTheBarStartsAtItsSecondInEveryState();
  void playWithoutSelection();
  void failedStartsAreLoggedAndLeaveTheSourceLoaded();
  void snapshotOnlyWithAPlayerAndAFolder();
  void openSnapshotFolderAndItsMessages();
  void removeAndClearForgetThePreview();

 private:
  // Valid only between init and cleanup, because f_ is null outside them.
  TForm1& form() { return *f_->form; }
  fakes::FakePlatform& fake() { return f_->fake; }
  // Sets the same text in the record's SourceDuration and in the duration column; the default of
  // ten seconds gives a bar maximum of 10, as the clock test relies on.
  jobs::JobRow* addClip(const QString& name, const QString& duration = QStringLiteral("00:00:10"));
  // A press on the row's "Source" cell, as the user clicks a row.
  void clickRow(jobs::JobRow* row);
  // Checks the whole widget pattern of one state; for Paused that is a known window, a stopped
  // clock, Preview shown and enabled, Pause hidden and disabled, Stop enabled and the bar enabled.
  void verifyState(State state);
  // Keeps only the command lines that start with "preview ", so starts of other tools, such as
  // snapshots, are not counted as player starts.
  QStringList playerStarts() const;
  std::vector<int> keysSent() const;

  std::unique_ptr<testing::FormFixture> f_;
};

// The fake gets its player window and folder tree before f_->make() builds the form, so the form
// sees them from its start.
void PreviewTest::init() {
  f_ = std::make_unique<testing::FormFixture>();
  fake().foreignWindows.window = PlayerWindow;
  fake().fileSystem.addFolderTree(QStringLiteral("/home/bob/KIRU"));
  f_->make();
  form().show();
  // The form is shown and exposed so that rows have real geometry for clickRow's visualItemRect
  // and so that isVisibleTo reflects the layout.
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
}

jobs::JobRow* PreviewTest::addClip(const QString& name, const QString& duration) {
  jobs::JobRow* row = f_->addJob(name, QStringLiteral("out.mp4"));
  row->record.SourceDuration = duration;
  row->setText(jobs::ColDuration, duration);
  return row;
}

// The row is made current before the press, and the press lands 5 pixels inside the row's left
// edge at its vertical centre, which keeps it in the first column.
void PreviewTest::clickRow(jobs::JobRow* row) {
  const QRect rect = form().listview->visualItemRect(row);
  form().listview->setCurrentItem(row);
  form().listviewMouseDown(rect.left() + 5, rect.center().y());
}

void PreviewTest::verifyState(State state) {
  TForm1& w = form();
  const bool playing = state == State::Playing;
  const bool known = state == State::Playing || state == State::Paused;
  // A player window is known only while a player runs, whether Playing or Paused; Stop is enabled
  // exactly then.
  QCOMPARE(w.playerWindow() != 0, known);
  QCOMPARE(w.previewClockRuns(), playing);
  QCOMPARE(w.previewBtn->isVisibleTo(&w), !playing);
  QCOMPARE(w.previewBtn->isEnabled(), state == State::Loaded || state == State::Paused);
  QCOMPARE(w.pauseBtn->isVisibleTo(&w), playing);
  QCOMPARE(w.pauseBtn->isEnabled(), playing);
  QCOMPARE(w.stopBtn->isEnabled(), known);
  QCOMPARE(w.TrackBar1->isEnabled(), state != State::NoSource);
}

QStringList PreviewTest::playerStarts() const {
  QStringList lines;
  for (const auto& s : f_->fake.processes.starts)
    if (s.commandLine.startsWith(QStringLiteral("preview "))) lines << s.commandLine;
  return lines;
}

// Keys the fake recorded for other windows are dropped, so the sequences compared below hold only
// what reached the player.
std::vector<int> PreviewTest::keysSent() const {
  std::vector<int> codes;
  for (const auto& k : f_->fake.foreignWindows.keys) {
    if (k.window == PlayerWindow) codes.push_back(k.keyCode);
  }
  return codes;
}

void PreviewTest::rowClickLoadsAndPlayPausesResumesAndStops() {
  TForm1& w = form();
  verifyState(State::NoSource);
  QCOMPARE(w.videoNamelabel->text(), QStringLiteral("Preview the source file"));
  addClip(QStringLiteral("first.avi"));
  // A duration of 01:02:03 is 3600 + 120 + 3 = 3723 seconds, which becomes the bar's maximum
  // checked below.
  jobs::JobRow* row = addClip(QStringLiteral("a holiday by the sea 2024.avi"), QStringLiteral("01:02:03"));

  clickRow(row);
  verifyState(State::Loaded);
  // The long name is shortened to its first four and last eight characters around "...", while the
  // tooltip keeps the full path in the fixture's /v/ folder.
  QCOMPARE(w.videoNamelabel->text(), QStringLiteral("a ho...2024.avi"));
  QCOMPARE(w.videoNamelabel->toolTip(), QStringLiteral("/v/a holiday by the sea 2024.avi"));
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:00 / 01:02:03"));
  QCOMPARE(w.TrackBar1->maximum(), 3723);
  // Both the folder field and snapshotDir show the fake's folder with a trailing slash added.
  QCOMPARE(w.pathdir->text(), QStringLiteral("/home/bob/KIRU/"));
  QCOMPARE(w.snapshotDir(), QStringLiteral("/home/bob/KIRU/"));

  // The first play starts at second 0 (-ss 0) and passes the panel's winId as -parent, so the
  // player draws inside playpanel.
  w.previewBtnClick();
  verifyState(State::Playing);
  const QString panel = QString::number(w.playpanel->winId());
  QCOMPARE(playerStarts(), QStringList{"preview kdv  -ss  0 -x 320 -y 240 -parent " + panel +
                                       "  \"/v/a holiday by the sea 2024.avi\""});
  // Before starting, the form kills any process named "preview", and it keeps the new pid as
  // playerProcess.
  QCOMPARE(fake().processes.killedNames, QStringList{"preview"});
  const platform::ProcessId pid = fake().processes.starts.back().pid;
  QCOMPARE(w.playerProcess(), pid);
  // The search looks only for the window of the player just started, inside
  // the panel it was given.
  for (const auto& look : fake().foreignWindows.looks) {
    QCOMPARE(look.title, QStringLiteral("Preview"));
    QCOMPARE(look.pid, pid);
    QCOMPARE(look.within, platform::ForeignWindowId(w.playpanel->winId()));
  }

  // Two ticks bring the position to 2; Pause and resume each send the same pause key, and one more
  // tick makes it 3.
  w.PreviewTick();
  w.PreviewTick();
  w.pauseBtnClick();
  verifyState(State::Paused);
  QCOMPARE(keysSent(), std::vector<int>{PauseKey});
  w.previewBtnClick();
  verifyState(State::Playing);
  QCOMPARE(playerStarts().size(), 1);  // resumed, not restarted
  QCOMPARE(keysSent(), (std::vector<int>{PauseKey, PauseKey}));
  w.PreviewTick();
  QCOMPARE(w.playPosition(), 3);
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:03 / 01:02:03"));

  // Stop sends quit, forgets the pid, and resets the position, the bar and the clock text to zero;
  // the name stays because a row is still selected.
  w.stopBtnClick();
  verifyState(State::Loaded);
  QCOMPARE(keysSent(), (std::vector<int>{PauseKey, PauseKey, QuitKey}));
  QCOMPARE(w.playPosition(), 0);
  QCOMPARE(w.TrackBar1->value(), 0);
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:00 / 01:02:03"));
  QCOMPARE(w.playerProcess(), 0);
  QCOMPARE(w.videoNamelabel->text(), QStringLiteral("a ho...2024.avi"));  // a row is selected

  // Another row while playing: Stop first, then the other source at 0.
  w.previewBtnClick();
  // After four ticks, clicking another row while playing first stops the player (quit), then loads
  // that row's source at 0.
  for (int i = 0; i < 4; ++i) w.PreviewTick();
  clickRow(w.listview->row(0));
  verifyState(State::Loaded);
  QCOMPARE(keysSent().back(), QuitKey);
  QCOMPARE(w.videoNamelabel->text(), QStringLiteral("first.avi"));
  QCOMPARE(w.TrackBar1->value(), 0);

  // Stop with nothing selected names no source.
  w.listview->clearSelection();
  w.stopBtnClick();
  QCOMPARE(w.videoNamelabel->text(), QStringLiteral("Preview the source file"));
}

// A ten-second clip: ten ticks reach 10 of 10 and it is still Playing with no key sent; the
// eleventh tick passes the duration and ends play.
void PreviewTest::clockCountsToTheEndAndTheTickAfterItQuits() {
  TForm1& w = form();
  clickRow(addClip(QStringLiteral("ten.mp4")));
  w.previewBtnClick();
  for (int i = 1; i <= 10; ++i) w.PreviewTick();
  verifyState(State::Playing);
  QCOMPARE(w.TrackBar1->value(), 10);
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:10 / 00:00:10"));
  QVERIFY(keysSent().empty());

  // The tick past the end sends quit and returns to Loaded with the bar, clock and pid at zero.
  w.PreviewTick();
  verifyState(State::Loaded);
  QCOMPARE(keysSent(), std::vector<int>{QuitKey});
  QCOMPARE(w.TrackBar1->value(), 0);
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:10"));
  QCOMPARE(w.playerProcess(), 0);
}

// One row for each state that has a source; NoSource is left out because the bar is disabled
// there.
void PreviewTest::releaseOnTheBarStartsAtItsSecondInEveryState_data() {
  QTest::addColumn<State>("from");
  QTest::newRow("loaded") << State::Loaded;
  QTest::newRow("playing") << State::Playing;
  QTest::newRow("paused") << State::Paused;
}

void PreviewTest::releaseOnTheBarStartsAtItsSecondInEveryState() {
  QFETCH(State, from);
  TForm1& w = form();
  clickRow(addClip(QStringLiteral("clip.mp4")));
  // Playing needs one Preview click, and Paused needs Preview followed by Pause.
  if (from != State::Loaded) w.previewBtnClick();
  if (from == State::Paused) w.pauseBtnClick();
  verifyState(from);
  // Taken after reaching the start state, so the checks below see only what the seek itself did.
  const size_t keysBefore = keysSent().size();
  fake().processes.killedNames.clear();

  // Pressing the bar shows moveEdit; dragging to value 5 at x 100 shows "00:00:05" and places the
  // edit 16 pixels left of the pointer.
  w.TrackBar1MouseDown();
  QVERIFY(w.moveEdit->isVisibleTo(&w));
  w.TrackBar1->setValue(5);
  w.TrackBar1MouseMove(100);
  QCOMPARE(w.moveEdit->text(), QStringLiteral("00:00:05"));
  QCOMPARE(w.moveEdit->x(), w.TrackBar1->x() + 100 - 16);
  // Releasing the bar starts a new player at -ss 5 from any state; the old one is killed by name,
  // so no key is sent.
  w.TrackBar1MouseUp();

  verifyState(State::Playing);
  QCOMPARE(playerStarts().last(),
           QStringLiteral("preview kdv  -ss  5 -x 320 -y 240 -parent %1  \"/v/clip.mp4\"").arg(w.playpanel->winId()));
  QCOMPARE(fake().processes.killedNames, QStringList{"preview"});  // the old player is ended, not sent Q
  QCOMPARE(keysSent().size(), keysBefore);
  QCOMPARE(w.playPosition(), 5);
  QVERIFY(!w.moveEdit->isVisibleTo(&w));
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:05 / 00:00:10"));
  // The clock carries on from the seek point, so one tick moves 5 to 6.
  w.PreviewTick();
  QCOMPARE(w.TrackBar1->value(), 6);
}

void PreviewTest::playWithoutSelection() {
  TForm1& w = form();
  addClip(QStringLiteral("only.mp4"));
  // No row was clicked, so the form is in NoSource with Preview disabled; the test enables the
  // button by hand to reach the handler.
  w.previewBtn->setEnabled(true);
  // One row: it is selected and played.
  w.previewBtnClick();
  verifyState(State::Playing);
  QVERIFY(w.listview->row(0)->isSelected());
  w.stopBtnClick();

  // With two rows and none selected, Preview shows one message box and starts no second player.
  addClip(QStringLiteral("second.mp4"));
  w.listview->clearSelection();
  const size_t boxes = fake().dialogs.calls.size();
  w.previewBtnClick();
  QCOMPARE(fake().dialogs.calls.size(), boxes + 1);
  QCOMPARE(fake().dialogs.last().text, QStringLiteral("First select a file in the filelist!"));
  QCOMPARE(playerStarts().size(), 1);
}

void PreviewTest::failedStartsAreLoggedAndLeaveTheSourceLoaded() {
  TForm1& w = form();
  clickRow(addClip(QStringLiteral("clip.mp4")));
  // The fake is scripted so that the next "preview" start fails.
  fake().processes.script({QStringLiteral("preview"), {}, 0, false, true});
  w.previewBtnClick();
  verifyState(State::Loaded);
  // The failure goes to the log window, not to a message box, and the source stays loaded.
  QVERIFY(fake().dialogs.calls.empty());
  QVERIFY(w.logFrm()->text().contains(QStringLiteral("Preview: the player tool could not be started.")));

  // No window within 41 looks: given up silently, the windowless player ended.
  fake().foreignWindows.window = 0;
  w.previewBtnClick();
  verifyState(State::Loaded);
  QCOMPARE(fake().foreignWindows.looks.size(), size_t(41));
  QCOMPARE(fake().foreignWindows.pauses, 40);
  QCOMPARE(fake().processes.killedPids.back(), fake().processes.starts.back().pid);
  QCOMPARE(w.playerProcess(), 0);
  QVERIFY(fake().dialogs.calls.empty());
  QVERIFY(w.logFrm()->text().contains(QStringLiteral("Preview: the player showed no window; it was ended.")));
}

void PreviewTest::snapshotOnlyWithAPlayerAndAFolder() {
  TForm1& w = form();
  jobs::JobRow* row = addClip(QStringLiteral("holiday.avi"));
  clickRow(row);
  // Counts the snapshot tool's starts, found by their command-line prefix.
  const auto snapshots = [&] {
    QStringList lines;
    for (const auto& s : fake().processes.starts)
      if (s.commandLine.startsWith(QStringLiteral("zentrix "))) lines << s.commandLine;
    return lines;
  };
  w.snapshotBtnClick();  // Loaded: nothing
  QVERIFY(snapshots().isEmpty());

  // Seven ticks then Pause: the snapshot takes -ss 7 and names the image from the source file name
  // and the second, in the snapshot folder.
  w.previewBtnClick();
  for (int i = 0; i < 7; ++i) w.PreviewTick();
  w.pauseBtnClick();
  w.snapshotBtnClick();
  QCOMPARE(snapshots(), QStringList{"zentrix kdv -i \"/v/holiday.avi\"   -f  image2  -t  0.0001 -ss  7   "
                                    "\"/home/bob/KIRU/holiday.avi-7.bmp\""});

  // The snapshot folder follows the selected job's output folder, which is gone.
  row->setSelected(true);
  row->record.OutputPath = QStringLiteral("/gone/out.mp4");
  // With a row selected, the folder button sets snapshotDir to the missing output folder, so the
  // later snapshot starts nothing and the count stays 1.
  w.shotDirButtonClick();
  QCOMPARE(w.snapshotDir(), QStringLiteral("/gone/"));
  w.snapshotBtnClick();
  QCOMPARE(snapshots().size(), 1);
}

void PreviewTest::openSnapshotFolderAndItsMessages() {
  TForm1& w = form();
  jobs::JobRow* row = addClip(QStringLiteral("clip.mp4"));
  // With no row selected, the button opens the folder field's text as typed, with no slash added;
  // a missing folder gives a message in the form "<path> : is not valid!".
  w.listview->clearSelection();
  w.pathdir->setText(QStringLiteral("/home/bob/KIRU"));
  w.shotDirButtonClick();
  QCOMPARE(fake().shell.opened, QStringList{"/home/bob/KIRU"});
  w.pathdir->setText(QStringLiteral("/nowhere"));
  w.shotDirButtonClick();
  QCOMPARE(fake().dialogs.last().text, QStringLiteral("/nowhere : is not valid!"));

  // A selected row's output folder, with a trailing slash, is used instead of the folder field,
  // and its message starts with "Destination path".
  row->setSelected(true);
  row->record.OutputPath = QStringLiteral("/missing/out.mp4");
  w.shotDirButtonClick();
  QCOMPARE(fake().dialogs.last().text, QStringLiteral("Destination path  /missing/ : is not valid!"));
  QCOMPARE(w.snapshotDir(), QStringLiteral("/missing/"));  // kept either way
  row->record.OutputPath = QStringLiteral("/home/bob/KIRU/out.mp4");
  w.shotDirButtonClick();
  QCOMPARE(fake().shell.opened.last(), QStringLiteral("/home/bob/KIRU/"));
}

// Clear while paused sends quit after the earlier pause, drops the source and resets the clock
// text to 00:00:00 / 00:00:00.
void PreviewTest::removeAndClearForgetThePreview() {
  TForm1& w = form();
  clickRow(addClip(QStringLiteral("a.mp4")));
  w.previewBtnClick();
  w.pauseBtnClick();
  w.clearBtnClick();
  verifyState(State::NoSource);
  QVERIFY(!w.previewBtn->isEnabled());
  QCOMPARE(keysSent(), (std::vector<int>{PauseKey, QuitKey}));
  QCOMPARE(w.videoNamelabel->text(), QStringLiteral("Preview the source file"));
  QCOMPARE(w.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:00"));
  QVERIFY(!w.previewClockRuns());
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
