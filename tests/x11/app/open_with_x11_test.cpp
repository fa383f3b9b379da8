// Files given to the program by the desktop, on a real X display and a
// private session bus: a later start of the real program hands its files
// to the first copy (this test's window, which offers the handover as the
// program does), which adds them with the real encoder; and the keyboard
// alone reaches Start and converts.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "fakes/fake_platform.h"
#include "fakes/private_bus.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "platform/instance_window.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/linux_single_instance.h"

using namespace kiru;

namespace {

const QString Program = QStringLiteral(KIRU_APPDIR "/KIRU dEdo Video Converter");

// Runs a program to its end while our window handles its events (the
// program may be waiting for our answer). A program still running after a
// minute (a later start that opened a window of its own instead of handing
// over its files) is ended, said so, and counts as failed: -1.
int RunToEnd(QProcess& process, const QString& program, const QStringList& arguments, const QString& folder = {}) {
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return -1;
  QElapsedTimer running;
  running.start();
  while (process.state() != QProcess::NotRunning) {
    if (running.elapsed() > 60000) {
      qWarning("%s %s still ran after a minute", qPrintable(program), qPrintable(arguments.join(u' ')));
      process.kill();
      process.waitForFinished(10000);
      return -1;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(20);
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

class OpenWithX11Test : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  fakes::PrivateBus bus_;
  fakes::FakePlatform fakes_;
  platform::LinuxFileSystem fileSystem_;
  platform::LinuxProcesses processes_{QStringLiteral(KIRU_APPDIR)};
  platform::LinuxSingleInstance instance_;
  platform::Platform platform_{fakes_.dialogs, fakes_.shell, fileSystem_,           processes_,
                               instance_,      fakes_.power, fakes_.foreignWindows, fakes_.notices};
  std::unique_ptr<TForm1> form_;

  QString clip(const QString& name) {
    const QString path = dir_.filePath(QStringLiteral("clips/") + name);
    QProcess gen;
    return RunToEnd(gen, QStringLiteral(KIRU_TEST_BIN "/mediagen"), {"--duration", "2", path}) == 0 ? path : QString();
  }
  QStringList captions() const {
    QStringList list;
    for (int i = 0; i < form_->listview->count(); ++i) list << form_->listview->row(i)->caption();
    return list;
  }

 private slots:
  void initTestCase() {
    // A home, a lock place and a session bus of this test's own.
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("home"))));
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("run"))));
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("clips"))));
    QFile::setPermissions(dir_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("run"))));
    QString why;
    QVERIFY2(bus_.start(&why), qPrintable(why));
    // Before anything of ours reaches for the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());

    QVERIFY(instance_.acquire(SingleInstanceName));
    form_ = std::make_unique<TForm1>(platform_, fakes::RealToolsFolders(dir_.filePath(QStringLiteral("home"))));
    // As the program's own start wires it.
    QVERIFY(instance_.offerFileHandover(DesktopId, [this](const QStringList& files) {
      platform::restoreAndRaise(*form_);
      form_->AddGivenFiles(files);
    }));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  void cleanupTestCase() { form_.reset(); }

  void laterStartsHandTheirFilesToTheFirstCopy() {
    const QString first = clip(QStringLiteral("first clip.mp4"));
    const QString second = clip(QStringLiteral("second.avi"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    form_->showMinimized();

    // Given as a file manager gives them: relative to the start's own folder.
    QProcess later;
    QCOMPARE(RunToEnd(later, Program, {QStringLiteral("first clip.mp4"), QStringLiteral("second.avi")},
                      dir_.filePath(QStringLiteral("clips"))),
             0);
    QTRY_COMPARE_WITH_TIMEOUT(captions(), QStringList({"first clip.mp4", "second.avi"}), 60000);
    QCOMPARE(form_->listview->row(0)->record.SourcePath, first);
    QTRY_VERIFY(!form_->isMinimized());

    const QString third = clip(QStringLiteral("third.mkv"));
    QProcess again;
    QCOMPARE(RunToEnd(again, Program, {third}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(form_->listview->count(), 3, 60000);
    QCOMPARE(form_->listview->row(2)->caption(), QStringLiteral("third.mkv"));
    QVERIFY(fakes_.dialogs.calls.empty());
  }

  // Tab alone reaches Start, and Space starts the batch.
  void startReachedByTheKeyboardConverts() {
    if (form_->listview->count() == 0) QSKIP("needs the rows of the test before");
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->addButton->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40 && QApplication::focusWidget() != form_->startButton; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form_->startButton));
    QTest::keyClick(form_->startButton, Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(form_->batchState(), TForm1::BatchState::Idle, 120000);
    for (int i = 0; i < form_->listview->count(); ++i) QCOMPARE(form_->listview->row(i)->status(), jobs::StatusDone);
    QVERIFY(QFile::exists(form_->listview->row(0)->record.OutputPath));
  }
};

QTEST_MAIN(OpenWithX11Test)
#include "open_with_x11_test.moc"
