/*
 * Lets only one copy per user run: acquire holds an exclusive, non-blocking flock on a lock file
 * in a private folder, and the kept descriptor holds the lock until the process ends. A copy
 * refused the lock can signal the first copy's window over X11, or hand its files over on the
 * session bus, where the first copy listens after offerFileHandover.
 */
#include "platform/linux_single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <memory>

#include "platform/dbus_file_handover.h"
#include "platform/file_system.h"
#include "platform/x11_rendezvous.h"  // Xlib last: its macros clash with Qt

namespace kiru::platform {

namespace {

// A folder of ours that nobody else can have made or can enter.
bool isPrivateFolder(const QByteArray& path) {
  struct stat st {};
  // lstat does not follow a symlink, so a link planted at the path fails the directory test;
  // masking with 077 demands no group or other permission bits.
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

struct DisplayCloser {
  void operator()(Display* d) const {
    if (d) XCloseDisplay(d);
  }
};

}  // namespace

LinuxSingleInstance::LinuxSingleInstance() = default;
LinuxSingleInstance::~LinuxSingleInstance() = default;

QString LinuxSingleInstance::lockPath(const QString& name) {
  const QString fileName = name + QStringLiteral(".lock");
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && isPrivateFolder(runtime)) return joinPath(QFile::decodeName(runtime), fileName);
  const QByteArray folder = "/tmp/kiru-" + QByteArray::number(::getuid());
  ::mkdir(folder.constData(), 0700);
  // mkdir fails harmlessly when the folder already exists; only this ownership and mode check
  // decides whether it is used.
  if (!isPrivateFolder(folder)) return {};
  return joinPath(QFile::decodeName(folder), fileName);
}

bool LinuxSingleInstance::acquire(const QString& name) {
  if (lock_.valid()) return true;
  const QString path = lockPath(name);
  // Without a usable place for the lock, running is better than refusing.
  if (path.isEmpty()) return true;
  UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return true;
  // Only a lock held elsewhere (EWOULDBLOCK) refuses the start; any other flock error lets this
  // copy run.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  lock_ = std::move(fd);
  return true;
}

bool LinuxSingleInstance::postToWindowOfClass(const QString& windowClass, std::uint32_t message) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return false;
  const Window window = x11::findWindowOfClass(display.get(), windowClass);
  return window && x11::postInstanceMessage(display.get(), window, message);
}

bool LinuxSingleInstance::offerFileHandover(const QString& serviceName,
                                            std::function<void(const QStringList&)> onFiles) {
  handover_ = std::make_unique<DBusFileHandover>(QDBusConnection::sessionBus(), serviceName, std::move(onFiles));
  // A service that could not be offered is dropped, so handover_ stays empty and the call returns
  // false.
  if (!handover_->isOffered()) handover_.reset();
  return handover_ != nullptr;
}

bool LinuxSingleInstance::handOverFiles(const QString& serviceName, const QStringList& files) {
  return DBusFileHandover::handOver(QDBusConnection::sessionBus(), serviceName, files);
}

}  // namespace kiru::platform
