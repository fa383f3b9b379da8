// Recording stand-in for the desktop opener.
#pragma once

#include <QStringList>

#include "platform/shell.h"

namespace kiru::fakes {

class FakeShell : public platform::Shell {
 public:
  bool open(const QString& target) override {
    opened << target;
    return succeed;
  }

  QStringList opened;  // targets in order
  bool succeed = true;
};

}  // namespace kiru::fakes
