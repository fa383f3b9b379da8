// The main window's locks on sleep and power-off against a stand-in logind
// on a private message bus: taken and given back as conversions start and
// end, the sleep signal stopping the preview, and silence without any bus.
#include <QDBusConnection>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "app/version.h"
#include "fakes/fake_platform.h"
#include "fakes/form_fixture.h"
#include "fakes/sample_job.h"
#include "fakes/stand_in_logind.h"
#include "jobs/job_list.h"
#include "platform/power_logind.h"
#include "skin/picture_button.h"

using kiru::fakes::FakeProcesses;

namespace {

// The held-lock text expected while no conversion runs; heldLocks() results are compared with it
// as whole strings.
const QString Delay = QStringLiteral("delay sleep KIRU dEdo Video Converter: Stopping the preview before sleep");
// Built with kiru::Version, so the expected block text follows the version.
const QString Block = "block sleep:shutdown KIRU dEdo Video Converter: KIRU dEdo Video Converter  " + kiru::Version +
                      " is running! NO Hiberate or Standby! NO Turning off!";

// The fakes, with the power service on the given bus.
struct GuardedForm {
  QTemporaryDir dir;
  kiru::fakes::FakePlatform fake;
  kiru::platform::LogindPower power;
  // Members initialise in declaration order, so fake and power already exist when bundle takes
  // references to them; only the power slot is not a fake.
  kiru::platform::Platform bundle{fake.dialogs,        fake.shell, fake.fileSystem,     fake.processes,
                                  fake.singleInstance, power,      fake.foreignWindows, fake.notices};
  // Declared last, so it is destroyed first while the power service and the fakes it refers to
  // still exist.
  std::unique_ptr<kiru::TForm1> form;

  // The connection is moved into the power service; a connection to an unreachable bus is accepted
  // too, which noBusAtAllIsSilent relies on.
  explicit GuardedForm(QDBusConnection bus) : power(std::move(bus)) {
    form = std::make_unique<kiru::TForm1>(bundle, kiru::testing::FakeUserFolders(dir));
  }
  // Adds a ready row and scripts the fake tool: the script applies to the command line that holds
  // the quoted source path and plays the given chunks as output.
  void addJob(const QString& name, QByteArrayList output) {
    form->listview->addRow({name + ".avi", "1 MB", "00:01:30", name + ".mp4", kiru::jobs::StatusReady},
                           kiru::fakes::SampleJob("/in/" + name + ".avi", "/out/" + name + ".mp4"));
    FakeProcesses::Script tool;
    tool.match = "\"/in/" + name + ".avi\"";
    tool.chunks = std::move(output);
    fake.processes.script(tool);
  }
};

}  // namespace

class SystemGuardsTest : public QObject {
  Q_OBJECT

  kiru::fakes::StandInLogind logind_;

 private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(logind_.start(&why), qPrintable(why));
  }

  void locksFollowJobsAndSleep() {
    // The connection is named "form" and dropped at the end, so the next slot opens a fresh one
    // under the same name.
    auto guarded = std::make_unique<GuardedForm>(QDBusConnection::connectToBus(logind_.address(), "form"));
    kiru::TForm1& form = *guarded->form;
    // QTRY_ allows for the asynchronous D-Bus round trip before the idle delay lock shows up.
    QTRY_COMPARE(logind_.heldLocks(), QStringList({Delay}));

    guarded->addJob("good", {"time=1.00 bitrate=1k\r", "global\n"});
    guarded->addJob("bad", {"time=1.00 bitrate=1k\r", "Error: Unable to write the output\n"});
    // Counts entries in locks() whose mode is block; the difference from blocksBefore gives how
    // many were taken during the batch.
    const auto blocksTaken = [&] {
      int count = 0;
      for (const auto& lock : logind_.locks()) count += lock.mode == QStringLiteral("block");
      return count;
    };
    const int blocksBefore = blocksTaken();
    QList<bool> blockedDuringJobs;
    connect(form.listview, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
      // Sampled when a row first shows 1%, that is while that job runs; one sample per job gives
      // {true, true}.
      if (item->text(kiru::jobs::ColStatus) == "1%") blockedDuringJobs << logind_.heldLocks().contains(Block);
    });
    // startButtonClick returns only when the batch is over, so the checks below see the finished
    // state.
    form.startButtonClick();
    QCOMPARE(blockedDuringJobs, QList<bool>({true, true}));
    QCOMPARE(blocksTaken() - blocksBefore, 2);  // one for each job
    // The second job fails on its error line, yet it still took a block lock of its own.
    QCOMPARE(form.listview->row(1)->status(), kiru::jobs::StatusFailed);
    QTRY_COMPARE(logind_.heldLocks(), QStringList({Delay}));

    // The system is about to sleep: the preview stops, then the sleep may go on.
    form.stopBtn->setEnabled(true);
    // The stop button is enabled by hand so its clicked signal can be caught when the sleep signal
    // arrives.
    QSignalSpy stopped(form.stopBtn, &QAbstractButton::clicked);
    logind_.sendPrepareForSleep(true);
    QTRY_COMPARE(stopped.count(), 1);
    // Once the preview has stopped, the delay lock is released and sleep can go on.
    QTRY_COMPARE(logind_.heldLocks(), QStringList());
    logind_.sendPrepareForSleep(false);
    // Waking up takes the delay lock again.
    QTRY_COMPARE(logind_.heldLocks(), QStringList({Delay}));
    QVERIFY(guarded->fake.dialogs.calls.empty());

    form.closeBtnClick();
    guarded.reset();
    // Destroying the form and its power service gives back the last lock.
    QTRY_COMPARE(logind_.heldLocks(), QStringList());
    QDBusConnection::disconnectFromBus("form");
  }

  void closingDuringAJobGivesTheBlockBack() {
    auto guarded = std::make_unique<GuardedForm>(QDBusConnection::connectToBus(logind_.address(), "form"));
    guarded->addJob("endless", {"time=1.00 bitrate=1k\r"});
    // This job never ends, so the close comes while it still runs.
    guarded->fake.processes.scripts.back().endsAfterOutput = false;
    // The one answer queued for the dialog the close brings up.
    guarded->fake.dialogs.answers.push_back(kiru::platform::DialogButton::Yes);
    bool closed = false;
    connect(guarded->form->listview, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
      if (closed || item->text(kiru::jobs::ColStatus) != "1%") return;
      closed = true;
      // Deferred to the event loop so the close runs outside this itemChanged handler, while the
      // batch is still waiting.
      QTimer::singleShot(0, guarded->form.get(), [&] { guarded->form->closeBtnClick(); });
    });
    guarded->form->startButtonClick();
    QVERIFY(closed);
    QTRY_VERIFY(!logind_.heldLocks().contains(Block));
    guarded.reset();
    QTRY_COMPARE(logind_.heldLocks(), QStringList());
    QDBusConnection::disconnectFromBus("form");
  }

  void noBusAtAllIsSilent() {
    // Nothing of the missing bus reaches the user or the console.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("d-?bus|logind"), QRegularExpression::CaseInsensitiveOption));
    // An address whose socket cannot exist, so the connection never opens.
    GuardedForm guarded(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    guarded.addJob("clip", {"global\n"});
    guarded.form->startButtonClick();
    // The conversion still completes without any power locks.
    QCOMPARE(guarded.form->listview->row(0)->status(), QStringLiteral("100%"));
    QVERIFY(guarded.fake.dialogs.calls.empty());
    guarded.form->closeBtnClick();
    QDBusConnection::disconnectFromBus("none");
  }
};

QTEST_MAIN(SystemGuardsTest)
#include "system_guards_test.moc"
