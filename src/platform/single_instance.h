// One running copy per user: a lock named after the program, and the restore
// message a second start posts to the first copy's main window.
#pragma once

#include <QString>
#include <cstdint>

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
};

}  // namespace kiru::platform
