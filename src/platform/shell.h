// Hands a file, folder or web address to the desktop's opener.
#pragma once

#include <QString>

namespace kiru::platform {

class Shell {
 public:
  virtual ~Shell() = default;

  // Opens target (a file, a folder or an address such as https://...) with the
  // desktop's default program. True when the opener could be started and
  // reported success.
  virtual bool open(const QString& target) = 0;
};

}  // namespace kiru::platform
