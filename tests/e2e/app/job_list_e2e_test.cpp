// The real program, killed outright in the middle of a three-file batch,
// offers its list back at the next start and finishes it: the files not yet
// converted convert, the finished one is not converted again. Driven from
// outside as a user would, with the real pointer and keys (xdotool) under
// openbox, so the question box takes the focus as on a desktop.
#include <signal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/window_manager.h"
#include "fakes/sample_job.h"
#include "jobs/job_list_file.h"
#include "media/generate.h"
#include "skin/skin_art.h"

using namespace kiru;

namespace {

const QString Program = QStringLiteral(KIRU_APPDIR "/KIRU dEdo Video Converter");

using kiru::testmedia::Generate;

QString XDoTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  tool.waitForFinished(20000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

struct Shown {
  QString id;
  QRect place;
};

// The top-level windows of a process that are on the screen, where they
// are: a client sits at most in a manager's frame, two levels below the root;
// deeper lie the native windows inside ours (the preview panel).
QList<Shown> WindowsOf(qint64 pid) {
  QList<Shown> shown;
  const QStringList ids = XDoTool({"search", "--onlyvisible", "--maxdepth", "2", "--pid", QString::number(pid)})
                              .split(u'\n', Qt::SkipEmptyParts);
  for (const QString& id : ids) {
    const QString shell = XDoTool({"getwindowgeometry", "--shell", id});
    const auto value = [&](const char* name) {
      return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(name)))
          .match(shell)
          .captured(1)
          .toInt();
    };
    shown.push_back({id, QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"))});
  }
  return shown;
}

// The program's main window, or a box of it (any other window).
std::optional<Shown> Window(qint64 pid, bool main) {
  for (const Shown& w : WindowsOf(pid))
    if ((w.place.size() == skin::MainWindowSize) == main) return w;
  return std::nullopt;
}

// The immediate children of a process running `program`.
QList<pid_t> ChildrenOf(qint64 parent, const QString& program) {
  QList<pid_t> found;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (after.size() > 1 && after.at(1).toLongLong() == parent &&
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() ==
            QFileInfo(program).canonicalFilePath())
      found << pid;
  }
  return found;
}

}  // namespace

class JobListE2E : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<test::WindowManager> manager_;
  QProcessEnvironment env_;
  QString userDir_;
  QList<QProcess*> started_;

  QString ListPath() const { return userDir_ + QStringLiteral("/joblist.json"); }
  std::optional<jobs::SavedJobList> Kept() const {
    QFile file(ListPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return jobs::ReadJobList(file.readAll()).list;
  }
  QStringList KeptStatuses() const {
    QStringList statuses;
    if (const auto kept = Kept())
      for (const jobs::SavedRow& row : kept->rows) statuses << row.texts.at(jobs::ColStatus);
    return statuses;
  }

  QProcess* StartProgram() {
    auto* program = new QProcess(this);
    program->setProcessEnvironment(env_);
    program->start(Program, {});
    started_ << program;
    return program->waitForStarted() ? program : nullptr;
  }

  // Presses START on the program's main window.
  bool PressStart(qint64 pid) {
    std::optional<Shown> main;
    if (!QTest::qWaitFor([&] { return (main = Window(pid, true)).has_value(); }, 60000)) return false;
    const QPoint at = main->place.topLeft() + skin::StartButtonRect.center();
    XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    return true;
  }

 private slots:
  void initTestCase() {
    QString why;
    manager_ = test::WindowManager::startOpenbox(&why);
    QVERIFY2(manager_, qPrintable(why));
    const QString home = dir_.filePath("home/bob");
    userDir_ = home + QStringLiteral("/Documents/KIRU/KIRU dEdo Video Converter");
    for (const QString& folder : {userDir_, dir_.filePath("run"), dir_.filePath("src"), dir_.filePath("out")})
      QVERIFY(QDir().mkpath(folder));
    QFile::setPermissions(dir_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("HOME", home);
    env_.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
    env_.remove("XDG_CACHE_HOME");
    env_.insert("QT_QPA_PLATFORM", "xcb");
  }

  void cleanupTestCase() {
    for (QProcess* program : started_) {
      program->kill();
      program->waitForFinished();
    }
  }

  void aKilledBatchIsRestoredAndFinished() {
    // Three files; the second long enough to be caught converting.
    jobs::SavedJobList list;
    list.closedNormally = true;  // as a normal close leaves it: no question yet
    for (const auto& [name, seconds, options] :
         {std::tuple{"a", 3, QStringList{"--size", "320x240"}},
          std::tuple{"b", 40, QStringList{"--size", "640x480", "--busy", "--vcodec", "mpeg4", "--acodec", "pcm"}},
          std::tuple{"c", 3, QStringList{"--size", "320x240"}}}) {
      const QString source = dir_.filePath(QStringLiteral("src/%1.avi").arg(name));
      QVERIFY(Generate(source, QStringList{"--duration", QString::number(seconds)} + options));
      const QString length = QStringLiteral("00:00:%1").arg(seconds, 2, 10, QChar(u'0'));
      jobs::TStartRecord job = fakes::SampleJob(source, dir_.filePath(QStringLiteral("out/%1.mp4").arg(name)), length);
      list.rows.push_back(
          {{QStringLiteral("%1.avi").arg(name), "1 MB", length, QStringLiteral("%1.mp4").arg(name), jobs::StatusReady},
           QString(),
           job});
    }
    QFile file(ListPath());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(jobs::WriteJobList(list)) > 0);
    file.close();

    QProcess* first = StartProgram();
    QVERIFY(first);
    QVERIFY(PressStart(first->processId()));
    // The first file done, the second converting: the list on disk says so. Its encoder has made
    // headway, so it is past its start, where it asks to end with its parent.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   const QStringList s = KeptStatuses();
                   return s.size() == 3 && s[0] == "100%" && s[1].endsWith('%') && s[1] != "0%" && s[1] != "100%";
                 },
                 180000),
             qPrintable(KeptStatuses().join(',')));
    // Its encoder held still, so nothing can finish while the program dies.
    const QList<pid_t> encoders = ChildrenOf(first->processId(), QStringLiteral(KIRU_APPDIR "/zentrix"));
    QCOMPARE(encoders.size(), 1);
    ::kill(encoders.first(), SIGSTOP);
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(30000));
    // The encoder was told its parent died; let it act on it.
    ::kill(encoders.first(), SIGCONT);
    QVERIFY(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(encoders.first())); }, 60000));
    QVERIFY(!Kept()->closedNormally);
    const QString firstOutput = dir_.filePath("out/a.mp4");
    const QDateTime firstWritten = QFileInfo(firstOutput).lastModified();
    QVERIFY(firstWritten.isValid());

    QProcess* second = StartProgram();
    QVERIFY(second);
    std::optional<Shown> box;
    QVERIFY(QTest::qWaitFor([&] { return (box = Window(second->processId(), false)).has_value(); }, 60000));
    XDoTool({"windowactivate", "--sync", box->id});
    XDoTool({"key", "--clearmodifiers", "Return"});
    QVERIFY(QTest::qWaitFor([&] { return !Window(second->processId(), false); }, 30000));
    // The restored list reaches the disk a moment after the rows change.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   return KeptStatuses() == QStringList({"100%", "ready", "ready"});
                 },
                 30000),
             qPrintable(KeptStatuses().join(',')));
    QVERIFY(PressStart(second->processId()));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   return KeptStatuses() == QStringList({"100%", "100%", "100%"});
                 },
                 300000),
             qPrintable(KeptStatuses().join(',')));

    // The finished file was not converted again, under its name or another.
    QCOMPARE(QFileInfo(firstOutput).lastModified(), firstWritten);
    QStringList outputs = QDir(dir_.filePath("out")).entryList(QDir::Files | QDir::Hidden);
    outputs.sort();
    QVERIFY2(outputs == QStringList({"a.mp4", "b.mp4", "c.mp4"}), qPrintable(outputs.join(", ")));
    for (const char* name : {"b", "c"})
      QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("out/%1.mp4").arg(name))).size() > 0);
  }
};

QTEST_MAIN(JobListE2E)
#include "job_list_e2e_test.moc"
