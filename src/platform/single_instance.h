// One running copy per user: a lock named after the program, the restore
// message a second start posts to the first copy's main window, and the
// files a later start hands to the first copy.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace kiru::platform {

class SingleInstance {
 public:
  virtual ~SingleInstance() = default;

  // Takes the per-user lock `name` for the rest of the process's life. True
  // when this is the first copy; false when another copy holds it.
  virtual bool acquire(const QString& name) = 0;

  // Looks for a top-level window of the window class `windowClass` and posts
  // it message number `message` (both parameters 0). True when a window was
  // found and the message sent; the caller ends either way.
  virtual bool postToWindowOfClass(const QString& windowClass, std::uint32_t message) = 0;

  // The first copy takes files from later starts under the per-user name
  // `serviceName` (dotted, as a desktop id): from then on onFiles runs on
  // the GUI thread with each start's files, in their order. False when
  // there is nowhere to offer it (no session bus, or the name is taken).
  virtual bool offerFileHandover(const QString& serviceName, std::function<void(const QStringList&)> onFiles) = 0;

  // A later start hands its files to the first copy's offer. True when the
  // first copy took them; it then adds them and comes to the front itself.
  virtual bool handOverFiles(const QString& serviceName, const QStringList& files) = 0;
};

}  // namespace kiru::platform
