#include "platform/linux_platform.h"

namespace kiru::platform {

LinuxPlatform::LinuxPlatform()
    : processes_(fileSystem_.appDir()), shell_(processes_), bundle_{dialogs_,        shell_, fileSystem_,    processes_,
                                                                    singleInstance_, power_, foreignWindows_} {}

}  // namespace kiru::platform
