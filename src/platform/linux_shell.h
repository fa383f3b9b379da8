// Opening files, folders and addresses with xdg-open.
#pragma once

#include "platform/shell.h"

namespace kiru::platform {

class LinuxProcesses;

class LinuxShell final : public Shell {
 public:
  explicit LinuxShell(LinuxProcesses& processes) : processes_(processes) {}
  bool open(const QString& target) override;

 private:
  LinuxProcesses& processes_;
};

}  // namespace kiru::platform
