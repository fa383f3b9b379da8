#include "platform/linux_platform.h"

#include "platform/power_logind.h"

namespace kiru::platform {

LinuxPlatform::LinuxPlatform()
    : processes_(fileSystem_.appDir()),
      shell_(processes_),
      power_(std::make_unique<LogindPower>()),
      bundle_{dialogs_, shell_, fileSystem_, processes_, singleInstance_, *power_, foreignWindows_} {}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace kiru::platform
