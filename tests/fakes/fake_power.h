// Recording stand-in for the power service: remembers each request and
// answers it as the test says.
#pragma once

#include "platform/power.h"

#include <QString>
#include <QStringList>

namespace kiru::fakes {

class FakePower : public platform::Power {
 public:
  bool PowerOff() override { return Record(QStringLiteral("PowerOff")); }
  bool Hibernate() override { return Record(QStringLiteral("Hibernate")); }
  bool Suspend() override { return Record(QStringLiteral("Suspend")); }

  QStringList calls;   // method names in order
  bool accept = true;  // answer to every request

 private:
  bool Record(const QString& method) {
    calls << method;
    return accept;
  }
};

}  // namespace kiru::fakes
