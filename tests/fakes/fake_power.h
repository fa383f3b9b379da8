// Recording stand-in for the power service: remembers each request and
// answers it as the test says; keeps the locks and lets a test play the
// system's sleep signal.
#pragma once

#include <QString>
#include <QStringList>
#include <set>

#include "platform/power.h"

namespace kiru::fakes {

class FakePower : public platform::Power {
 public:
  bool PowerOff() override { return Record(QStringLiteral("PowerOff")); }
  bool Hibernate() override { return Record(QStringLiteral("Hibernate")); }
  bool Suspend() override { return Record(QStringLiteral("Suspend")); }

  bool takeLock(platform::PowerLock lock, const QString& who, const QString& why) override {
    if (!locksOffered) return false;
    if (held.insert(lock).second) lockEvents << QStringLiteral("take %1 %2: %3").arg(Name(lock), who, why);
    return true;
  }
  void releaseLock(platform::PowerLock lock) override {
    if (held.erase(lock)) lockEvents << QStringLiteral("release %1").arg(Name(lock));
  }
  bool holdsLock(platform::PowerLock lock) const override { return held.count(lock) > 0; }
  void setSleepListener(std::function<void(bool)> listener) override { sleepListener = std::move(listener); }

  static QString Name(platform::PowerLock lock) {
    return lock == platform::PowerLock::SleepAndShutdown ? QStringLiteral("block") : QStringLiteral("delay");
  }

  QStringList calls;   // method names in order
  bool accept = true;  // answer to every request
  bool locksOffered = true;
  std::set<platform::PowerLock> held;
  QStringList lockEvents;  // "take block <who>: <why>", "release delay", ...
  std::function<void(bool)> sleepListener;

 private:
  bool Record(const QString& method) {
    calls << method;
    return accept;
  }
};

}  // namespace kiru::fakes
