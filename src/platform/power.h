// Asking the system to power off, hibernate or stand by (the after-done
// actions of a batch), and holding it back from sleeping or powering off
// while the program works.
#pragma once

#include <QString>
#include <functional>

namespace kiru::platform {

// Locks on the system's sleep and power-off, held until released.
enum class PowerLock {
  // Refuses sleep and power-off outright (a conversion runs).
  SleepAndShutdown,
  // Makes a coming sleep wait a moment for the program (and its sleep
  // listener) until the lock is released.
  SleepDelay,
};

class Power {
 public:
  virtual ~Power() = default;
  // Each returns whether the system accepted the request.
  virtual bool PowerOff() = 0;
  virtual bool Hibernate() = 0;
  virtual bool Suspend() = 0;

  // Takes the lock unless it is held already; `who` and `why` are what
  // desktops show when a lock stops the user's request. False when the
  // system offers no such lock (no system bus, no login manager): the
  // program then simply runs without it.
  virtual bool takeLock(PowerLock lock, const QString& who, const QString& why) = 0;
  virtual void releaseLock(PowerLock lock) = 0;
  virtual bool holdsLock(PowerLock lock) const = 0;

  // Called with true when the system is about to sleep, with false when it
  // has woken up. An empty function stops the calls.
  virtual void setSleepListener(std::function<void(bool goingToSleep)> listener) = 0;
};

}  // namespace kiru::platform
