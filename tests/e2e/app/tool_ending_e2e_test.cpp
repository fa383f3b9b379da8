// The window ends only the tools it started: with the real main window, the
// real process service and the real encoder and player, runs of the same
// tools started beside it (from a shell, as a user may) go on when the
// window plays a preview and closes; and when its own encoder is killed in
// the middle of a job, the hidden partial file it leaves is removed unless
// another process holds it.
#include <signal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "auxwin/log_window.h"
#include "desktop/own_children.h"
#include "fakes/real_tools_platform.h"
#include "jobs/job_list.h"
#include "media/generate.h"
#include "platform/linux_file_system.h"
#include "platform/linux_processes.h"
#include "platform/platform.h"
#include "platform/x11_foreign_window.h"

using namespace kiru;

namespace {

const QString Encoder = QStringLiteral(KIRU_APPDIR "/zentrix");
const QString Player = QStringLiteral(KIRU_APPDIR "/preview");

using kiru::testmedia::Generate;

QString PartialOf(const QString& output) {
  const QFileInfo info(output);
  return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".zentrix-part"));
}

// Waits, handling events, until the file exists.
bool Appears(const QString& file) {
  return QTest::qWaitFor([&] { return QFile::exists(file); }, 60000);
}

// The state letter of a process ('T' stopped, 'Z' ended but not yet
// reaped); 0 once it is gone.
char StateOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  const qsizetype after = text.lastIndexOf(')') + 2;
  return after > 1 && after < text.size() ? text.at(after) : 0;
}

}  // namespace

class ToolEndingE2E : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char* folder : {"src", "out", "home"}) QVERIFY(QDir().mkpath(dir_.filePath(folder)));
    // Long enough that a conversion runs for a while on a loaded machine.
    longClip_ = dir_.filePath("src/long.avi");
    QVERIFY(Generate(longClip_,
                     {"--duration", "20", "--size", "640x480", "--busy", "--vcodec", "mpeg4", "--acodec", "pcm"}));
    windows_ = std::make_unique<platform::X11ForeignWindows>();
    QVERIFY(windows_->connected());
    platform_ = std::make_unique<platform::Platform>(platform::Platform{fake_.dialogs, fake_.shell, fileSystem_,
                                                                        processes_, fake_.singleInstance, fake_.power,
                                                                        *windows_, fake_.notices});
  }

  void init() {
    form_ = std::make_unique<TForm1>(*platform_, fakes::RealToolsFolders(dir_.filePath("home")));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->pathdir->setText(dir_.filePath("out"));
  }

  void cleanup() { form_.reset(); }

  // A conversion and a player started from a shell go on while the window
  // plays its own preview and after it closes; the window's own player ends.
  void runsStartedElsewhereOutliveThePreviewAndTheClose() {
    const QString output = dir_.filePath("out/by-hand.mp4");
    QProcess encoder;
    encoder.start(Encoder,
                  {"kdv", "-y", "-i", longClip_, "-vcodec", "mpeg4", "-acodec", "aac", "-s", "320*240", output});
    QProcess player;
    player.start(Player, {"kdv", "-ss", "0", "-x", "320", "-y", "240", longClip_});
    QVERIFY(encoder.waitForStarted() && player.waitForStarted());
    QVERIFY(Appears(PartialOf(output)));
    // Held still, so that nothing but being ended can change them while the
    // window works, however fast or slow the machine.
    ::kill(static_cast<pid_t>(encoder.processId()), SIGSTOP);
    ::kill(static_cast<pid_t>(player.processId()), SIGSTOP);

    fake_.dialogs.fileAnswers.push_back({longClip_});
    form_->addButtonClick();
    QCOMPARE(form_->listview->count(), 1);
    form_->previewBtnClick();
    QVERIFY2(form_->playerProcess() != 0, qPrintable(form_->logFrm()->text()));
    const long ownPlayer = form_->playerProcess();
    QCOMPARE(StateOf(player.processId()), 'T');

    form_->closeBtnClick();
    QVERIFY(!ChildRuns(Player, ownPlayer));
    QCOMPARE(StateOf(player.processId()), 'T');
    QCOMPARE(StateOf(encoder.processId()), 'T');
    QVERIFY(QFile::exists(PartialOf(output)));

    // The encoder was never disturbed: it finishes its file.
    ::kill(static_cast<pid_t>(encoder.processId()), SIGCONT);
    QVERIFY(encoder.waitForFinished(300000));
    QCOMPARE(encoder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(encoder.exitCode(), 0);
    QVERIFY(QFile::exists(output));
    player.kill();
    player.waitForFinished();
  }

  // The window's own encoder killed outright mid-job: the row fails and the
  // partial file it left goes, unless another process holds it open.
  void aKilledEncodersPartialFileIsRemovedUnlessHeld_data() {
    QTest::addColumn<bool>("held");
    QTest::newRow("left alone") << false;
    QTest::newRow("held open by another process") << true;
  }
  void aKilledEncodersPartialFileIsRemovedUnlessHeld() {
    QFETCH(bool, held);
    const QString out = dir_.filePath(held ? "out/held" : "out/free");
    QVERIFY(QDir().mkpath(out));
    form_->pathdir->setText(out);
    fake_.dialogs.fileAnswers.push_back({longClip_});
    form_->addButtonClick();
    QCOMPARE(form_->listview->count(), 1);
    const QString partial = PartialOf(form_->listview->row(0)->record.OutputPath);

    QProcess holder;
    // Inside the batch's wait: once the encoder has taken its partial file,
    // hold it there and kill it as the out-of-memory killer would.
    QTimer::singleShot(0, [&] {
      QVERIFY(Appears(partial));
      const QList<long> encoders = test::ChildrenRunning(Encoder);
      QCOMPARE(encoders.size(), 1);
      const auto encoder = static_cast<pid_t>(encoders.first());
      ::kill(encoder, SIGSTOP);
      if (held) {
        holder.setStandardInputFile(partial);
        holder.start(QStringLiteral("sleep"), {"600"});
        QVERIFY(holder.waitForStarted());
      }
      ::kill(encoder, SIGKILL);
    });
    form_->startButtonClick();

    QCOMPARE(form_->listview->row(0)->status(), QStringLiteral(" -  -  -  "));
    QCOMPARE(QFile::exists(partial), held);
    QVERIFY(!QFile::exists(form_->listview->row(0)->record.OutputPath));
    holder.kill();
    holder.waitForFinished();
  }

 private:
  static bool ChildRuns(const QString& program, long pid) { return test::ChildrenRunning(program).contains(pid); }

  QTemporaryDir dir_;
  QString longClip_;
  fakes::FakePlatform fake_;
  platform::LinuxFileSystem fileSystem_;
  platform::LinuxProcesses processes_{QStringLiteral(KIRU_APPDIR)};
  std::unique_ptr<platform::X11ForeignWindows> windows_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(ToolEndingE2E)
#include "tool_ending_e2e_test.moc"
