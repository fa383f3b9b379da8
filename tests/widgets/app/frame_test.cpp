// The window's own frame and the end of the run, driven through the
// handlers with the fake platform: the guarded close, the player's quit key
// before the tools end, the history on every way out, the drag that follows
// the mouse where no window manager moves the window, and the guards' answers.
#include <QComboBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "app/version.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "jobs/job_list.h"
#include "skin/picture_button.h"

using kiru::fakes::FakeProcesses;
using kiru::platform::DialogButton;

namespace {

// The whole confirmation text as the close shows it; the CRLF pairs belong to the compared string,
// so any change to the message must change this too.
const QString CloseQuestion = QStringLiteral(
    "The current conversion will fail if you exit KIRU dEdo Video Converter now.\r\n\r\nDo you want to continue?");

// Remembers, for each key sent, how many tools had been ended by then.
class OrderedForeignWindows : public kiru::fakes::FakeForeignWindows {
 public:
  // Holds a reference to the fake process list, which must outlive this recorder; here the fixture
  // owns the list and the test's stack owns the recorder.
  explicit OrderedForeignWindows(FakeProcesses& processes) : processes_(processes) {}
  // Notes how many names the fake had killed at the moment each key arrives, then passes the key
  // on, so the test can tell whether the key came before or after the tools were ended.
  bool sendKey(kiru::platform::ForeignWindowId window, int keyCode) override {
    killsBeforeKey << processes_.killedNames.size();
    return FakeForeignWindows::sendKey(window, keyCode);
  }
  // One entry per sendKey call, in call order; a 0 means no tool had yet been ended when that key
  // went out.
  QList<qsizetype> killsBeforeKey;

 private:
  FakeProcesses& processes_;
};

}  // namespace

// Each slot gets a fresh fixture from init and loses it in cleanup, so no fake dialog, process or
// power state carries from one test to the next.
class FrameTest : public QObject {
  Q_OBJECT

  std::unique_ptr<kiru::testing::FormFixture> fx_;

  // Both accessors dereference the fixture, so they are only valid between init and cleanup.
  kiru::TForm1& Form() { return *fx_->form; }
  kiru::fakes::FakePlatform& Fake() { return fx_->fake; }

  // A ready job reading /in/<name>.avi and writing /out/<name>.mp4; the quoted input path is what
  // Tool matches on, so a row and its script pair up through the same name.
  kiru::jobs::JobRow* AddRow(const QString& name) {
    return Form().listview->addRow({name + ".avi", "1 MB", "00:01:30", name + ".mp4", kiru::jobs::StatusReady},
                                   kiru::fakes::SampleJob("/in/" + name + ".avi", "/out/" + name + ".mp4"));
  }
  // A fake tool script picked by the quoted input path in the command line; chunks are given as
  // its output, and with ends false the process keeps running after its output until the test
  // calls finish on it.
  static FakeProcesses::Script Tool(const QString& name, QByteArrayList chunks, bool ends = true) {
    FakeProcesses::Script s;
    s.match = "\"/in/" + name + ".avi\"";
    s.chunks = std::move(chunks);
    s.endsAfterOutput = ends;
    return s;
  }
  // Runs `act` once, as soon as a row first shows `status`, inside the batch.
  void When(const QString& status, std::function<void()> act) {
    // Shared by every copy of the lambda, so once it fires, later itemChanged signals from this or
    // any other row do nothing.
    auto done = std::make_shared<bool>(false);
    // Every edit of any row passes through here; only the first whose status column equals status
    // goes on.
    connect(Form().listview, &QTreeWidget::itemChanged, this, [this, done, status, act](QTreeWidgetItem* item, int) {
      if (*done || item->text(kiru::jobs::ColStatus) != status) return;
      *done = true;
      // Deferred to the event loop instead of run inside the signal, so act sees the row change
      // completed; with the form as context the call is dropped if the form is gone by then.
      QTimer::singleShot(0, fx_->form.get(), act);
    });
  }
  // A missing history file reads as an empty list; otherwise entries are split on CRLF with empty
  // pieces dropped.
  QStringList SavedHistory() {
    const std::optional<QByteArray> content = Fake().fileSystem.readFile(fx_->folders.destinationIni);
    if (!content) return {};
    return QString::fromUtf8(*content).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

 private slots:
  // The /out folder the sample jobs write to is added to the fake file system before the form is
  // made and shown.
  void init() {
    fx_ = std::make_unique<kiru::testing::FormFixture>();
    fx_->fake.fileSystem.addFolderTree("/out");
    fx_->make();
    Form().show();
  }
  void cleanup() { fx_.reset(); }

  // With no job running, close asks nothing, ends both tools by name, hides the window and saves a
  // history of just the fixture's starting folder.
  void closeWithNothingRunningAsksNothing() {
    Form().closeBtnClick();
    QVERIFY(Fake().dialogs.calls.empty());
    QCOMPARE(Fake().processes.killedNames, QStringList({"zentrix", "preview"}));
    QVERIFY(!Form().isVisible());
    QCOMPARE(SavedHistory(), QStringList({"/home/bob/KIRU"}));
  }

  // Each answer to the close question gets its own run of closeDuringAJob.
  void closeDuringAJob_data() {
    QTest::addColumn<DialogButton>("answer");
    QTest::newRow("No keeps converting") << DialogButton::No;
    QTest::newRow("Yes ends tool and batch") << DialogButton::Yes;
  }
  // Two jobs with Turn Off as the after-done action; tool a prints one progress line and stays
  // running, so the close comes in the middle of a, and the question's caption, text, buttons and
  // place are checked for both answers.
  void closeDuringAJob() {
    QFETCH(DialogButton, answer);
    AddRow("a");
    AddRow("b");
    Form().afterDoneBox->setCurrentIndex(2);  // Turn Off
    Fake().dialogs.answers.push_back(answer);
    // One progress line shows 1% on the row, which is what When waits for; b instead ends as soon
    // as it has printed.
    FakeProcesses::Script first = Tool("a", {"time=1.00 bitrate=1k\r"}, false);
    Fake().processes.script(first);
    Fake().processes.script(Tool("b", {"global\n"}));
    // For No the test itself ends a, so the batch can go on to b and to its after-done action.
    When("1%", [&] {
      Form().closeBtnClick();
      // A No leaves the tool to finish its job.
      if (answer == DialogButton::No) Fake().processes.finish(Fake().processes.starts.at(0).pid);
    });
    // The checks below run once this returns, with the batch over in either case.
    Form().startButtonClick();

    QCOMPARE(Fake().dialogs.calls.size(), size_t(1));
    const auto& box = Fake().dialogs.last();
    QCOMPARE(box.caption, QStringLiteral("Confirm"));
    QCOMPARE(box.text, CloseQuestion);
    QCOMPARE(box.buttons, DialogButton::Yes | DialogButton::No);
    // The question is placed at a fixed offset of 310 by 150 from the window frame's top-left
    // corner.
    QCOMPARE(box.topLeft, std::optional<QPoint>(Form().frameGeometry().topLeft() + QPoint(310, 150)));
    if (answer == DialogButton::No) {
      // No: both tools started, nothing was killed, and the batch's after-done action ran.
      QCOMPARE(Fake().processes.starts.size(), size_t(2));
      QVERIFY(Fake().processes.killedNames.isEmpty());
      QCOMPARE(Fake().power.calls, QStringList({"PowerOff"}));  // the batch went on to its end
    } else {
      QCOMPARE(Fake().processes.starts.size(), size_t(1));  // b never starts
      QCOMPARE(Fake().processes.killedNames, QStringList({"zentrix", "preview"}));
      // The running process of a is ended too, not only the tools named in the kill list.
      QVERIFY(!Fake().processes.isRunning(Fake().processes.starts.at(0).pid));
      QVERIFY(Fake().power.calls.isEmpty());  // no after-done action either
      QVERIFY(!Form().isVisible());
      QCOMPARE(SavedHistory(), QStringList({"/home/bob/KIRU"}));
    }
  }

  // Builds its own form over a bundle whose foreign windows are the recorder, so the order of the
  // quit key and the kills can be seen.
  void playerGetsItsQuitKeyBeforeTheToolsEnd() {
    OrderedForeignWindows windows(Fake().processes);
    kiru::platform::Platform bundle = Fake().bundle;
    // Every part of the fixture's bundle is kept except the foreign windows, which are swapped for
    // the recorder.
    kiru::platform::Platform withWindows{bundle.dialogs,        bundle.shell, bundle.fileSystem, bundle.processes,
                                         bundle.singleInstance, bundle.power, windows,           bundle.notices};
    // The id the fake reports as the player's window; the form must give the same id back when it
    // sends the key.
    windows.window = 0x4200007;
    kiru::TForm1 form(withWindows, fx_->folders);
    form.listview->addRow({"clip.avi", "1 MB", "00:01:30", "clip.mp4", kiru::jobs::StatusReady},
                          kiru::fakes::SampleJob("/in/clip.avi", "/out/clip.mp4"));
    form.startButton->setEnabled(true);  // as an added job leaves it: nothing converts
    form.listview->row(0)->setSelected(true);
    // Previewing the selected row starts the player and makes the form learn its window.
    form.previewBtnClick();
    QCOMPARE(form.playerWindow(), kiru::platform::ForeignWindowId(0x4200007));
    // Starting the player ended older players by name; only the close counts.
    Fake().processes.killedNames.clear();
    windows.keys.clear();
    windows.killsBeforeKey.clear();
    form.closeBtnClick();
    // Exactly one key goes to the player on close, to that window and with key code 81, sent while
    // no tool had been ended yet.
    QCOMPARE(windows.keys.size(), size_t(1));
    QCOMPARE(windows.keys.at(0).window, kiru::platform::ForeignWindowId(0x4200007));
    QCOMPARE(windows.keys.at(0).keyCode, 81);
    QCOMPARE(windows.killsBeforeKey, QList<qsizetype>({0}));
  }

  void historyIsSavedOnEveryWayOut_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("close button") << 0;
    QTest::newRow("window closed (after-done action)") << 1;
    QTest::newRow("window destroyed") << 2;
  }
  // Way 2 neither clicks nor closes: only the reset below destroys the window, so that path alone
  // must save the history.
  void historyIsSavedOnEveryWayOut() {
    QFETCH(int, way);
    // A folder chosen with Browse joins the history.
    Fake().fileSystem.addFolderTree(QStringLiteral("/media/usb/Films"));
    Fake().dialogs.folderAnswers = {QStringLiteral("/media/usb/Films")};
    // The fake folder dialog answers with the new folder, which the form adds to the history after
    // the starting one.
    Form().browseBtnClick();
    if (way == 0) Form().closeBtnClick();
    if (way == 1) Form().close();
    fx_->form.reset();  // destroying the window after a close must not save it empty
    // The starting folder stays first and the browsed one follows it.
    QCOMPARE(SavedHistory(), QStringList({"/home/bob/KIRU", "/media/usb/Films"}));
    QVERIFY(Fake().processes.killedNames.contains("zentrix"));
    QVERIFY(Fake().processes.killedNames.contains("preview"));
  }

  // The tool prints its end line, which shows 100%, but its process keeps running; until it exits
  // Start must stay off and the form still counts as converting, so a close still asks.
  void startStaysDisabledUntilTheToolHasExited() {
    AddRow("a");
    Fake().processes.script(Tool("a", {"global\n"}, false));  // reports its end, then takes its time
    bool checked = false;
    When("100%", [&] {
      checked = true;
      QVERIFY(!Form().startButton->isEnabled());
      QVERIFY(Form().IsConverting());
      // The file is not finished yet: closing asks first.
      Fake().dialogs.answers.push_back(DialogButton::No);
      Form().closeBtnClick();
      QCOMPARE(Fake().dialogs.calls.size(), size_t(1));
      // Ending the process lets the batch end, after which Start is back on and converting is
      // over, as checked below.
      Fake().processes.finish(Fake().processes.starts.at(0).pid);
    });
    Form().startButtonClick();
    QVERIFY(checked);
    QVERIFY(Form().startButton->isEnabled());
    QVERIFY(!Form().IsConverting());
  }

  // The mouse press on the background panel starts a drag; each move with the button held moves
  // the window by the same amount, and after release moves change nothing.
  void dragOnTheBackgroundFollowsTheMouse() {
    // The offscreen platform has no window manager to move the window.
    const QPoint start = Form().pos();
    QWidget* panel = Form().suiImagePanel1;
    const QPoint at(300, 12);
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
      // The global position is mapped from the panel's local point, so the window can follow the
      // mouse in screen terms.
      QMouseEvent event(type, local, panel->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(panel, &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(40, 25), Qt::LeftButton);
    // A move of 40 by 25 from the press point moves the window by exactly 40 by 25.
    QCOMPARE(Form().pos(), start + QPoint(40, 25));
    send(QEvent::MouseButtonRelease, at + QPoint(40, 25), Qt::NoButton);
    // After release the button set is empty, so this move of a further 50 by 65 leaves the window
    // where it was.
    send(QEvent::MouseMove, at + QPoint(90, 90), Qt::NoButton);
    QCOMPARE(Form().pos(), start + QPoint(40, 25));
  }

  // Checked at once, with no wait for the window system.
  void minimiseButtonMinimises() {
    Form().minBtn->click();
    QVERIFY(Form().isMinimized());
  }

  // At start-up the form already holds the sleep-delay lock; each job then takes the block lock
  // and drops the delay, and on its end drops the block and takes the delay back, for the failing
  // job as for the good one.
  void locksFollowTheConversion() {
    auto& power = Fake().power;
    const QString delay = "take delay KIRU dEdo Video Converter: Stopping the preview before sleep";
    QCOMPARE(power.lockEvents, QStringList({delay}));
    AddRow("good");
    AddRow("bad");
    Fake().processes.script(Tool("good", {"global\n"}));
    Fake().processes.script(Tool("bad", {"Error: Unable to open\n"}));
    QStringList during;
    // A snapshot of the events while the first job shows 0%, taken before that job ends.
    When("0%", [&] { during = power.lockEvents; });
    Form().startButtonClick();
    const QString block = "take block KIRU dEdo Video Converter: KIRU dEdo Video Converter  " + kiru::Version +
                          " is running! NO Hiberate or Standby! NO Turning off!";
    // mid(1) skips the start-up delay entry common to both lists.
    QCOMPARE(during.mid(1), QStringList({block, "release delay"}));
    QCOMPARE(power.lockEvents.mid(1), QStringList({block, "release delay", "release block", delay,  //
                                                   block, "release delay", "release block", delay}));
    // Destroying the form releases the delay lock, after which no lock is held at all.
    fx_->form.reset();
    QCOMPARE(power.lockEvents.last(), QStringLiteral("release delay"));
    QVERIFY(power.held.empty());
  }

  // With a preview playing and nothing converting, a coming sleep clicks Stop and lets the delay
  // lock go without any message; waking takes it back, so both wait through the event loop with
  // QTRY.
  void sleepWhileNotConvertingStopsThePreview() {
    Form().stopBtn->setEnabled(true);  // a preview plays
    QSignalSpy stopped(Form().stopBtn, &QAbstractButton::clicked);
    Fake().power.sleepListener(true);
    QTRY_COMPARE(stopped.count(), 1);
    QVERIFY(!Fake().power.holdsLock(kiru::platform::PowerLock::SleepDelay));
    QVERIFY(Fake().dialogs.calls.empty());
    Fake().power.sleepListener(false);
    QTRY_VERIFY(Fake().power.holdsLock(kiru::platform::PowerLock::SleepDelay));
  }

  // While a converts, the sleep guard refuses and brings the minimised window back, and the
  // end-session guard refuses after calling its callback; each refusal shows one warning.
  void guardsWhileConverting() {
    AddRow("a");
    Fake().processes.script(Tool("a", {"time=1.00 bitrate=1k\r"}, false));
    bool allowedSession = true, allowedSleep = true, asked = false;
    When("1%", [&] {
      Form().showMinimized();
      allowedSleep = Form().PowerBroadcastGuard();
      QVERIFY(!Form().isMinimized());
      allowedSession = Form().EndSessionGuard([&] { return asked = true; });
      Fake().processes.finish(Fake().processes.starts.at(0).pid);
    });
    Form().startButtonClick();
    QVERIFY(!allowedSleep);
    QVERIFY(!allowedSession);
    QVERIFY(asked);
    // The sleep warning comes first, then the turning-off one, each in the exact text checked
    // here.
    QCOMPARE(Fake().dialogs.texts(),
             QStringList({"KIRU dEdo Video Converter  " + kiru::Version + " is running!\r\n\r\nNO Hiberate or Standby!",
                          "KIRU dEdo Video Converter  " + kiru::Version + " is running!\r\n\r\nNO Turning off!"}));
    for (const auto& call : Fake().dialogs.calls) {
      QCOMPARE(call.caption, QStringLiteral("System Message"));
      QCOMPARE(call.icon, kiru::platform::DialogIcon::Warning);
    }
    // The batch over, both are allowed; a session without interaction shows nothing.
    QVERIFY(Form().PowerBroadcastGuard());
    QVERIFY(Form().EndSessionGuard([] { return false; }));
    // Still two: the allowed calls added no dialog.
    QCOMPARE(Fake().dialogs.calls.size(), size_t(2));
  }

  // With the platform offering no power locks the job still reaches 100%, and nothing is shown
  // about the locks.
  void noLocksOfferedIsSilent() {
    Fake().power.locksOffered = false;
    AddRow("a");
    Fake().processes.script(Tool("a", {"global\n"}));
    Form().startButtonClick();
    QCOMPARE(Form().listview->row(0)->status(), QStringLiteral("100%"));
    QVERIFY(Fake().dialogs.calls.empty());
  }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
