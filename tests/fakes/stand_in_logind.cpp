/*
 * Serves a logind-like Manager object on a private bus from a worker thread of its own. start()
 * launches the bus, moves this object to that thread and claims the service name; after that,
 * power calls are logged and may be refused, and Inhibit hands out pipe read ends while keeping
 * the write ends, whose state tells whether a lock is still held. The mutex guards calls_, refuse_
 * and locks_, because slots run on the worker thread while tests read them from theirs. The
 * destructor drops the connection before stopping the thread, then closes every kept pipe end.
 */
#include "fakes/stand_in_logind.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QDBusError>
#include <QDBusMessage>

namespace kiru::fakes {

namespace {

// Named connection looked up by this name in start(), sendPrepareForSleep(), setPresent() and the
// destructor.
const QString ServiceConnection = QStringLiteral("stand-in-logind");
const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");

}  // namespace

StandInLogind::StandInLogind() = default;

StandInLogind::~StandInLogind() {
  if (thread_.isRunning()) {
    QDBusConnection::disconnectFromBus(ServiceConnection);
    thread_.quit();
    thread_.wait();
  }
  for (const Lock& lock : locks_) ::close(lock.watchEnd);
}

bool StandInLogind::start(QString* why) {
  if (!bus_.start(why)) return false;
  // The stand-in answers on a thread of its own, so a test's blocking call
  // from the main thread gets its reply.
  thread_.start();
  // Once moved, slot calls arriving from the bus run on thread_ rather than on the caller's
  // thread.
  moveToThread(&thread_);
  QDBusConnection service = QDBusConnection::connectToBus(bus_.address(), ServiceConnection);
  if (!service.isConnected() || !service.registerObject(LogindPath, this, QDBusConnection::ExportAllSlots) ||
      !service.registerService(LogindService)) {
    *why = QStringLiteral("could not register the stand-in logind");
    return false;
  }
  return true;
}

QStringList StandInLogind::calls() {
  QMutexLocker lock(&mutex_);
  return calls_;
}

void StandInLogind::setRefuse(bool refuse) {
  QMutexLocker lock(&mutex_);
  refuse_ = refuse;
}

std::vector<StandInLogind::Lock> StandInLogind::locks() {
  QMutexLocker lock(&mutex_);
  return locks_;
}

bool StandInLogind::held(const Lock& lock) const {
  // Once every copy of the handed-out end is closed, our end reports an error.
  pollfd p{lock.watchEnd, POLLOUT, 0};
  // poll with a zero timeout never blocks; a result of 1 with no error or hang-up bits means a
  // reader still holds the other end.
  return ::poll(&p, 1, 0) == 1 && !(p.revents & (POLLERR | POLLHUP));
}

QStringList StandInLogind::heldLocks() {
  QStringList held;
  for (const Lock& lock : locks())
    if (this->held(lock)) held << QStringLiteral("%1 %2 %3: %4").arg(lock.mode, lock.what, lock.who, lock.why);
  return held;
}

void StandInLogind::sendPrepareForSleep(bool start) {
  QDBusMessage signal =
      QDBusMessage::createSignal(LogindPath, QStringLiteral("org.freedesktop.login1.Manager"), "PrepareForSleep");
  signal << start;
  QDBusConnection(ServiceConnection).send(signal);
}

bool StandInLogind::setPresent(bool present) {
  QDBusConnection service(ServiceConnection);
  return present ? service.registerService(LogindService) : service.unregisterService(LogindService);
}

QDBusUnixFileDescriptor StandInLogind::Inhibit(const QString& what, const QString& who, const QString& why,
                                               const QString& mode) {
  int ends[2];
  // On failure the caller gets a D-Bus error; the empty descriptor returned alongside is not sent
  // as the reply.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    sendErrorReply(QDBusError::Failed, QStringLiteral("no pipe"));
    return {};
  }
  // The reply carries its own copy of the read end.
  QDBusUnixFileDescriptor handed(ends[0]);
  ::close(ends[0]);
  // Taken only after the pipe work, so a failed pipe records no call and no lock.
  QMutexLocker lock(&mutex_);
  calls_ << QStringLiteral("Inhibit");
  locks_.push_back({what, who, why, mode, ends[1]});
  return handed;
}

void StandInLogind::Answer(const QString& method, bool interactive) {
  QMutexLocker lock(&mutex_);
  calls_ << method + (interactive ? QStringLiteral("(true)") : QStringLiteral("(false)"));
  // With refusal on, the call is still recorded, and the access-denied error replaces the empty
  // reply.
  if (refuse_) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Operation not permitted"));
}

}  // namespace kiru::fakes
