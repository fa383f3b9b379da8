/*
 * Builds each Linux service once and binds them all into the Platform bundle this object owns.
 */
#include "platform/linux_platform.h"

#include "platform/freedesktop_notices.h"
#include "platform/power_logind.h"

namespace kiru::platform {

// Members start in declaration order, so fileSystem_, processes_, power_ and notices_ exist before
// the code that reads them.
LinuxPlatform::LinuxPlatform()
    : processes_(fileSystem_.appDir()),
      shell_(processes_),
      power_(std::make_unique<LogindPower>()),
      notices_(std::make_unique<FreedesktopNotices>()),
      bundle_{dialogs_, shell_, fileSystem_, processes_, singleInstance_, *power_, foreignWindows_, *notices_} {}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace kiru::platform
