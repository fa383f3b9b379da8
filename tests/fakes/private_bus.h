// A D-Bus session daemon of a test's own, listening in a temporary folder,
// so stand-in services never meet the user's desktop bus. Ended with it.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kiru::fakes {

class PrivateBus {
 public:
  PrivateBus() = default;
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  ~PrivateBus() {
    if (daemon_.state() != QProcess::NotRunning) {
      daemon_.kill();
      daemon_.waitForFinished();
    }
  }

  // Starts the daemon and reads its address; false with the reason in why.
  bool start(QString* why) {
    if (!dir_.isValid()) {
      *why = QStringLiteral("no temporary folder");
      return false;
    }
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address"), QStringLiteral("--address=unix:dir=") + dir_.path()});
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) {
      *why = QStringLiteral("dbus-daemon did not start (scripts/setup installs dbus)");
      return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (!address_.startsWith(QStringLiteral("unix:"))) {
      *why = QStringLiteral("dbus-daemon gave no address");
      return false;
    }
    return true;
  }

  QString address() const { return address_; }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
};

}  // namespace kiru::fakes
