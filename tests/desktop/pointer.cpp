/*
 * Drives input by running xdotool as a child process, with DISPLAY overridden when
 * KIRU_TEST_INPUT_DISPLAY is set. movePointer repeats its moves until Qt reports the pointer
 * there, and clickAt clicks only after that.
 */
#include "desktop/pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

namespace kiru::test {

bool xdotool(const QStringList& arguments) {
  QProcess tool;
  const QByteArray inputDisplay = qgetenv("KIRU_TEST_INPUT_DISPLAY");
  if (!inputDisplay.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(inputDisplay));
    tool.setProcessEnvironment(environment);
  }
  tool.start(QStringLiteral("xdotool"), arguments);
  // The tool gets ten seconds to start, then thirty to finish. A run past the limit is killed and
  // reaped before false is returned.
  if (!tool.waitForStarted(10000)) return false;
  const QDeadlineTimer limit(30000);
  while (tool.state() != QProcess::NotRunning) {
    if (limit.hasExpired()) {
      qWarning("xdotool %s did not end within 30 s", qPrintable(arguments.join(u' ')));
      tool.kill();
      tool.waitForFinished(10000);
      return false;
    }
    // Waiting in 20 ms slices keeps this program's events handled while xdotool runs, instead of
    // one blocking wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    tool.waitForFinished(20);
  }
  return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool movePointer(QPoint at) {
  const auto moveTo = [](QPoint p) { return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}); };
  const QDeadlineTimer limit(10000);
  while (!limit.hasExpired()) {
    // A compositor gives the pointer to a window on a motion over it: a
    // window that came up under the resting pointer needs another one.
    if (!moveTo(at + QPoint(1, 1)) || !moveTo(at)) return false;
    // Each pair of moves gets 250 ms to show up in QCursor::pos before both are sent again.
    const QDeadlineTimer arrival(250);
    while (!arrival.hasExpired())
      if (QCursor::pos() == at)
        return true;
      else
        QTest::qWait(10);
  }
  return false;
}

bool clickAt(QPoint at) { return movePointer(at) && xdotool({"click", "1"}); }

}  // namespace kiru::test
