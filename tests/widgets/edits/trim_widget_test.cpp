// The trim dialog driven through its handlers and its time fields with the
// fake platform: the field mask, the change rules, the set-point buttons,
// OK and Cancel, and the dialog's player with a fake player tool.
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "edits/time_mask_edit.h"
#include "edits/trim_dialog.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "preview/embedded_player.h"
#include "skin/picture_button.h"
#include "skin/track_bar.h"

using kiru::TtrimFrm;
using kiru::jobs::JobRow;

namespace {

// Every row added here uses this source path, which the player command line later quotes.
const QString Source = QStringLiteral("/in/clip.avi");

}  // namespace

class TrimTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests in this object. It gives the form a throwaway user folder and is removed
  // when the test object is destroyed.
  QTemporaryDir dir_;
  std::unique_ptr<kiru::fakes::FakePlatform> fake_;
  // Built from fake_->bundle, which is why cleanup resets it before fake_.
  std::unique_ptr<kiru::TForm1> form_;

  // Sets the job's start and, when `length` is not empty, its clip length. With an empty length,
  // SampleJob's value for the duration is kept.
  JobRow* AddRow(const QString& duration, const QString& start = QStringLiteral("00:00:00"),
                 const QString& length = {}) {
    kiru::jobs::TStartRecord job = kiru::fakes::SampleJob(Source, "/out/clip.mp4", duration);
    job.StartTime = start;
    if (!length.isEmpty()) job.ClipLength = length;
    // Returns the new row. The pointer stays usable only while the list holds that row.
    return form_->listview->addRow({"clip.avi", "1 MB", duration, "clip.mp4", "ready"}, job);
  }

  // Opens the dialog with the Trim button, runs body while it is shown, then
  // presses OK (or Cancel) unless the body closed it.
  void WithDialog(const std::function<void(TtrimFrm&)>& body, bool ok = false) {
    // The zero-delay call runs once the Trim button handler processes events. It does not check
    // for a visible dialog, so the trim dialog must exist by then.
    QTimer::singleShot(0, this, [&] {
      TtrimFrm& dialog = *form_->trimFrm();
      body(dialog);
      // BitBtn3 acts as OK and BitBtn5 as Cancel. The second check rejects a dialog that a refused
      // OK left open.
      if (dialog.isVisible()) (ok ? dialog.BitBtn3 : dialog.BitBtn5)->click();
      if (dialog.isVisible()) dialog.reject();
    });
    form_->trimBtnClick();
  }

  // Types into a field with the mask's selection at `at`, as a user would.
  static void TypeAt(kiru::edits::TimeMaskEdit* field, int at, const QString& keys) {
    field->setCursorPosition(at);
    field->selectCharacterAtCaret();
    QTest::keyClicks(field, keys);
  }

 private slots:
  void init() {
    fake_ = std::make_unique<kiru::fakes::FakePlatform>();
    // A new platform fake and form for each test. The form starts with no rows, so each test adds
    // its own.
    form_ = std::make_unique<kiru::TForm1>(fake_->bundle, kiru::testing::FakeUserFolders(dir_));
    // The dialog's expected position derives from this place, which is why the tests check y
    // against 50 + 94.
    form_->move(100, 50);
  }

  void cleanup() {
    form_.reset();
    fake_.reset();
  }

  void newJobOpensOnTheWholeSourceAtItsPlace() {
    // The source fields show whole seconds only: 00:01:30.25 becomes 00:01:30, and the bar's
    // maximum is 90.
    AddRow("00:01:30.25");
    WithDialog([&](TtrimFrm& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Trim"));
      QCOMPARE(d.client()->size(), QSize(445, 369));
      QCOMPARE(d.pos(), QPoint(100 + (795 - d.width()) / 2, 50 + 94));
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:00"));
      QCOMPARE(d.edit2->text(), QStringLiteral("00:01:30"));
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:01:30"));
      QCOMPARE(d.TrackBar1->maximum(), 90);
      QCOMPARE(d.TrackBar1->selectionStart(), 0);
      QCOMPARE(d.TrackBar1->selectionEnd(), 90);
      QCOMPARE(d.TrackBar1->value(), 0);
      QVERIFY(d.TrackBar1->selectionRect().width() > 200);  // the band spans the bar
      const struct {
        QWidget* control;
        QRect place;
      } places[] = {
          {d.edit1, {42, 73 + 15, 60, 21}},     {d.edit2, {42, 142 + 15, 60, 21}},  {d.Edit3, {42, 207 + 15, 60, 21}},
          {d.resetBtn, {43, 269 + 15, 57, 27}}, {d.playpanel, {165, 40, 259, 194}}, {d.playBtn, {194, 278, 42, 42}},
          {d.startBtn, {330, 280, 34, 37}},     {d.endBtn, {379, 280, 34, 37}},     {d.StaticText1, {264, 238, 64, 22}},
          {d.TrackBar1, {156, 256, 278, 20}},   {d.BitBtn3, {216, 336, 74, 30}},    {d.BitBtn5, {336, 336, 74, 30}}};
      for (const auto& p : places) {
        // Each rectangle is mapped into the client area, so the window frame and title bar do not
        // shift the expected places.
        QCOMPARE(QRect(p.control->mapTo(d.client(), QPoint(0, 0)), p.control->size()), p.place);
      }
      QVERIFY(d.playBtn->isVisible());
      QVERIFY(!d.pauseBtn->isVisible());
    });
    // A plain open shows no message box.
    QCOMPARE(fake_->dialogs.calls.size(), 0);
  }

  void maskTable_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");  // the selected character afterwards
    // Columns are hh:mm:ss, indices 0 to 7. Colons sit at 2 and 5. Indices 3 and 6 are tens of
    // minutes and tens of seconds, which refuse digits above 5.
    QTest::newRow("digit overtypes and moves on") << 0 << "1"
                                                  << "10:00:00" << 1;
    QTest::newRow("two digits") << 0 << "12"
                                << "12:00:00" << 2;
    QTest::newRow("digit on colon dropped") << 2 << "5"
                                            << "00:00:00" << 2;
    QTest::newRow("letters dropped") << 1 << "a-x "
                                     << "00:00:00" << 1;
    QTest::newRow("tens of minutes above 5") << 3 << "7"
                                             << "00:00:00" << 3;
    QTest::newRow("tens of seconds above 5") << 6 << "9"
                                             << "00:00:00" << 6;
    QTest::newRow("after the last character") << 8 << "1"
                                              << "00:00:00" << -1;
    QTest::newRow("last character") << 7 << "4"
                                    << "00:00:04" << -1;
  }

  void maskTable() {
    QFETCH(int, at);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, selected);
    AddRow("23:59:59.00");
    WithDialog([&](TtrimFrm& d) {
      TypeAt(d.edit1, at, keys);
      QCOMPARE(d.edit1->text(), text);
      // -1 stands for nothing selected, the state after typing into the last character or past it.
      QCOMPARE(d.edit1->hasSelectedText() ? d.edit1->selectionStart() : -1, selected);
      if (selected >= 0) QCOMPARE(d.edit1->selectedText().size(), 1);
    });
  }

  // Backspace never erases in the mask. It only moves the one-character selection left and stops
  // at 0.
  void backspaceOnlyMovesTheSelection() {
    AddRow("23:59:59.00");
    WithDialog([&](TtrimFrm& d) {
      TypeAt(d.edit1, 4, {});
      QTest::keyClick(d.edit1, Qt::Key_Backspace);
      QCOMPARE(d.edit1->selectionStart(), 3);
      QCOMPARE(d.edit1->selectedText(), QStringLiteral("0"));
      TypeAt(d.edit1, 0, {});
      QTest::keyClick(d.edit1, Qt::Key_Backspace);
      QCOMPARE(d.edit1->selectionStart(), 0);
      // With no selection and the caret at 8, Backspace selects character 7 and leaves the text
      // unchanged.
      d.edit1->setCursorPosition(8);  // a full field, caret at its end
      QTest::keyClick(d.edit1, Qt::Key_Backspace);
      QCOMPARE(d.edit1->selectionStart(), 7);
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:00"));
    });
  }

  void changeRules() {
    // Start 10 s and length 20 s, so the end field shows 00:00:30.
    AddRow("00:01:30.25", "00:00:10", "00:00:20");
    WithDialog([&](TtrimFrm& d) {
      QCOMPARE(d.edit2->text(), QStringLiteral("00:00:30"));
      // A start after the end is undone, and the start field gets the focus.
      d.edit2->clearFocus();
      // A 4 at index 3 would make the start 00:40:10, past the 30 s end. The field reverts to
      // 00:00:10 and the selection start stays 10.
      TypeAt(d.edit1, 3, "4");
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:10"));
      QCOMPARE(d.focusWidget(), d.edit1);
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:00:20"));
      QCOMPARE(d.TrackBar1->selectionStart(), 10);
      // Start equal to end is accepted.
      TypeAt(d.edit2, 6, "1");
      QCOMPARE(d.edit2->text(), QStringLiteral("00:00:10"));
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:00:00"));
      QCOMPARE(d.TrackBar1->selectionEnd(), 10);
      // An end beyond the source's length is undone.
      TypeAt(d.edit2, 4, "2");
      QCOMPARE(d.edit2->text(), QStringLiteral("00:00:10"));
      QCOMPARE(d.focusWidget(), d.edit2);
      TypeAt(d.edit2, 4, "1");
      QCOMPARE(d.edit2->text(), QStringLiteral("00:01:10"));
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:01:00"));
      QCOMPARE(d.TrackBar1->selectionEnd(), 70);
    });
  }

  void badTimesAreRefusedNotTakenAsZero() {
    AddRow("23:59:59.00");
    WithDialog([&](TtrimFrm& d) {
      TypeAt(d.edit1, 0, "2");
      QCOMPARE(d.edit1->text(), QStringLiteral("20:00:00"));
      // 24:00:00 is not a valid hour, so the field keeps 20:00:00 rather than reading the bad text
      // as zero.
      TypeAt(d.edit1, 1, "4");  // hour 24
      QCOMPARE(d.edit1->text(), QStringLiteral("20:00:00"));
      d.edit1->selectAll();
      QTest::keyClick(d.edit1, Qt::Key_Delete);  // an empty field
      QCOMPARE(d.edit1->text(), QStringLiteral("20:00:00"));
      d.edit1->setSelection(6, 2);
      QTest::keyClick(d.edit1, Qt::Key_Delete);  // a shortened field
      QCOMPARE(d.edit1->text(), QStringLiteral("20:00:00"));
      // The length is 23:59:59 minus 20:00:00. The selection start is 20 × 3600 = 72000 seconds.
      QCOMPARE(d.Edit3->text(), QStringLiteral("03:59:59"));
      QCOMPARE(d.TrackBar1->selectionStart(), 72000);
    });
  }

  void setPointsAtAndBeyondTheSelection() {
    // Start 10 s and length 10 s give a selection from 10 to 20.
    AddRow("00:01:30.00", "00:00:10", "00:00:10");
    WithDialog([&](TtrimFrm& d) {
      // With the thumb at the selection end, the start button leaves the start at 10. With the
      // thumb at the start, the end button leaves the end at 20.
      d.TrackBar1->setValue(20);  // at the selection end
      d.startBtn->click();
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:10"));
      d.TrackBar1->setValue(10);  // at the selection start
      d.endBtn->click();
      QCOMPARE(d.edit2->text(), QStringLiteral("00:00:20"));
      d.TrackBar1->setValue(15);
      d.startBtn->click();
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:15"));
      QCOMPARE(d.TrackBar1->selectionStart(), 15);
      // 80 lies past the old end of 20, and the end moves there. Length is 80 - 15 = 65 s, shown
      // as 00:01:05. The time label shows the thumb's 80 s.
      d.TrackBar1->setValue(80);
      d.endBtn->click();
      QCOMPARE(d.edit2->text(), QStringLiteral("00:01:20"));
      QCOMPARE(d.TrackBar1->selectionEnd(), 80);
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:01:05"));
      QCOMPARE(d.StaticText1->text(), QStringLiteral("00:01:20"));
    });
  }

  void setStartAtSecond4000() {
    AddRow("02:00:00.00");
    WithDialog([&](TtrimFrm& d) {
      // 4000 s is 1 h 6 min 40 s. The remaining length is 7200 - 4000 = 3200 s, which is 53 min 20
      // s.
      d.TrackBar1->setValue(4000);
      d.startBtn->click();
      QCOMPARE(d.edit1->text(), QStringLiteral("01:06:40"));
      QCOMPARE(d.TrackBar1->selectionStart(), 4000);
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:53:20"));
    });
  }

  void resetTakesTheWholeSource() {
    AddRow("00:01:30.00", "00:00:10", "00:00:10");
    WithDialog([&](TtrimFrm& d) {
      // Reset ignores the job's 10 s start and selects the whole 90 s source.
      d.resetBtn->click();
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:00"));
      QCOMPARE(d.edit2->text(), QStringLiteral("00:01:30"));
      QCOMPARE(d.Edit3->text(), QStringLiteral("00:01:30"));
      QCOMPARE(d.TrackBar1->selectionStart(), 0);
      QCOMPARE(d.TrackBar1->selectionEnd(), 90);
    });
  }

  void okStoresStartAndLengthOtherClosesChangeNothing() {
    JobRow* row = AddRow("00:05:00.40");
    // A 4 at index 4 turns the end 00:05:00 into 00:04:00.
    auto endOneMinuteEarlier = [](TtrimFrm& d) { TypeAt(d.edit2, 4, "4"); };
    WithDialog(endOneMinuteEarlier, /*ok=*/false);
    QCOMPARE(row->record.StartTime, QStringLiteral("00:00:00"));
    // Cancel keeps the original length, including its fraction .40.
    QCOMPARE(row->record.ClipLength, QStringLiteral("00:05:00.40"));
    WithDialog([&](TtrimFrm& d) {
      endOneMinuteEarlier(d);
      d.titleCloseButton()->click();
    });
    QCOMPARE(row->record.ClipLength, QStringLiteral("00:05:00.40"));
    WithDialog(
        [&](TtrimFrm& d) {
          // Earlier unsaved edits are gone, and the dialog reloads the job.
          QCOMPARE(d.edit2->text(), QStringLiteral("00:05:00"));  // the job's values again
          endOneMinuteEarlier(d);
          TypeAt(d.edit1, 7, "5");
        },
        /*ok=*/true);
    QCOMPARE(row->record.StartTime, QStringLiteral("00:00:05"));
    // OK stores whole seconds: the length is 4:00 - 0:05 = 3:55, with no fraction kept.
    QCOMPARE(row->record.ClipLength, QStringLiteral("00:03:55"));
    WithDialog([&](TtrimFrm& d) {
      QCOMPARE(d.edit1->text(), QStringLiteral("00:00:05"));
      QCOMPARE(d.edit2->text(), QStringLiteral("00:04:00"));
      // Reopened, the end shows start plus length, 5 + 235 = 240 s.
      QCOMPARE(d.TrackBar1->selectionEnd(), 240);
    });
  }

  void zeroLengthIsRefusedOnOk() {
    JobRow* row = AddRow("00:01:30.00", "00:00:10", "00:00:00");
    WithDialog(
        [&](TtrimFrm& d) {
          // A zero length makes OK show one message box, captioned with the application title. The
          // dialog stays open, and the wrapper then cancels it.
          d.BitBtn3->click();
          QVERIFY(d.isVisible());
          QCOMPARE(fake_->dialogs.calls.size(), 1);
          QCOMPARE(fake_->dialogs.calls[0].caption, kiru::ApplicationTitle);
        },
        /*ok=*/false);
    QCOMPARE(row->record.ClipLength, QStringLiteral("00:00:00"));
    // Clearing the list invalidates `row`, so it is reassigned from the new AddRow.
    form_->listview->clear();
    // A source shorter than a second: its whole length reads 00:00:00.
    row = AddRow("00:00:00.40");
    // Here OK is accepted without a new message even though the stored length is 00:00:00.
    WithDialog([](TtrimFrm&) {}, /*ok=*/true);
    QCOMPARE(fake_->dialogs.calls.size(), 1);
    QCOMPARE(row->record.ClipLength, QStringLiteral("00:00:00"));
  }

  void opensOnlyForOneJob() {
    AddRow("00:01:30.00");
    AddRow("00:01:30.00");
    // Two rows and no selection: only the message appears, and the dialog is either never built or
    // not shown.
    form_->trimBtnClick();
    QCOMPARE(fake_->dialogs.calls.size(), 1);
    QCOMPARE(fake_->dialogs.calls[0].text, QStringLiteral("First select a file in the filelist!"));
    QVERIFY(!form_->trimFrm() || !form_->trimFrm()->isVisible());
  }

  void mainPreviewStopsFirst() {
    AddRow("00:01:30.00");
    QSignalSpy stop(form_->stopBtn, &QAbstractButton::clicked);
    form_->stopBtn->setEnabled(true);
    // The stop count is already 1 inside the body, so the main preview's Stop is clicked before
    // the dialog is up.
    WithDialog([&](TtrimFrm&) { QCOMPARE(stop.size(), 1); });
  }

  void playerStartsPausesRestartsAndEnds() {
    // A nonzero window id makes the fake report that the player's window was found.
    fake_->foreignWindows.window = 77;
    AddRow("00:00:08.36");
    WithDialog([&](TtrimFrm& d) {
      d.playBtn->click();
      QCOMPARE(fake_->processes.starts.size(), size_t(1));
      QCOMPARE(
          fake_->processes.starts[0].commandLine,
          QStringLiteral("preview kdv  -ss  0 -x 320 -y 240 -parent %1  \"/in/clip.avi\" ").arg(d.playpanel->winId()));
      // Starting also records a kill by the name "preview".
      QCOMPARE(fake_->processes.killedNames.first(), QStringLiteral("preview"));
      // The player's window is looked for inside the dialog's panel.
      for (const auto& look : fake_->foreignWindows.looks)
        QCOMPARE(look.within, kiru::platform::ForeignWindowId(d.playpanel->winId()));
      // The play clock runs, and Pause replaces Play.
      QVERIFY(d.player().clockRuns());
      QVERIFY(d.pauseBtn->isVisible() && !d.playBtn->isVisible());

      // Each tick advances the thumb and the time label by one second.
      d.TrimTick();
      QCOMPARE(d.TrackBar1->value(), 1);
      QCOMPARE(d.StaticText1->text(), QStringLiteral("00:00:01"));

      d.pauseBtn->click();
      QVERIFY(!d.player().clockRuns());
      // Pause sends a key code to the player window. Play after a pause sends the same code and
      // starts no new process.
      QCOMPARE(fake_->foreignWindows.keys.back().keyCode, 80);
      d.playBtn->click();  // resume: no new player
      QCOMPARE(fake_->processes.starts.size(), size_t(1));
      QCOMPARE(fake_->foreignWindows.keys.back().keyCode, 80);

      d.TrackBar1->setValue(5);  // the user moves the bar
      // The bar was moved while paused, so the next tick starts a new player at 5 s instead of
      // resuming.
      d.TrimTick();
      QCOMPARE(fake_->processes.starts.size(), size_t(2));
      QVERIFY(fake_->processes.starts[1].commandLine.contains("  -ss  5 -x"));
      QVERIFY(d.player().clockRuns());

      d.TrackBar1->setSelection(2, 6);
      for (int tick = 0; tick < 4; ++tick) d.TrimTick();  // 6, 7, 8, past the end
      QCOMPARE(fake_->foreignWindows.keys.back().keyCode, 81);
      // After these ticks playback has ended. A different key code is sent, the thumb returns to
      // the selection start of 2, and the player's window id is reset to 0.
      QCOMPARE(d.TrackBar1->value(), 2);
      QCOMPARE(d.StaticText1->text(), QStringLiteral("00:00:02"));
      QVERIFY(!d.player().clockRuns());
      QVERIFY(d.playBtn->isVisible() && !d.pauseBtn->isVisible());
      QCOMPARE(d.player().window(), kiru::platform::ForeignWindowId(0));

      d.playBtn->click();  // a new player at the selection start
      QVERIFY(fake_->processes.starts.back().commandLine.contains("  -ss  2 -x"));
    });
    // Closing the dialog ends its player.
    QVERIFY(!form_->trimFrm()->player().clockRuns());
    QCOMPARE(fake_->processes.killedNames.back(), QStringLiteral("preview"));
  }

  void playerWindowNeverShowsUp() {
    // Id 0 makes every window lookup fail.
    fake_->foreignWindows.window = 0;
    AddRow("00:01:30.00");
    WithDialog([&](TtrimFrm& d) {
      d.playBtn->click();
      // The lookup is retried a fixed number of times. After that, only the started process is
      // killed by its id, with no message shown.
      QCOMPARE(fake_->foreignWindows.looks.size(), size_t(31));
      QCOMPARE(fake_->processes.killedPids, std::vector<kiru::platform::ProcessId>{
                                                fake_->processes.starts[0].pid});  // the windowless player is ended
      QVERIFY(!d.player().clockRuns());
      QVERIFY(d.playBtn->isVisible());
    });
    QCOMPARE(fake_->dialogs.calls.size(), 0);
  }
};

QTEST_MAIN(TrimTest)
#include "trim_widget_test.moc"
