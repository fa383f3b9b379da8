// The fakes' bundle with the real file system and process service swapped
// in: for tests and benchmarks that run the real tools.
#pragma once

#include "fakes/fake_platform.h"

namespace kiru::fakes {

inline platform::Platform RealToolsPlatform(FakePlatform& fake, platform::FileSystem& fileSystem,
                                            platform::Processes& processes) {
  return {fake.dialogs, fake.shell, fileSystem, processes, fake.singleInstance, fake.power, fake.foreignWindows};
}

}  // namespace kiru::fakes
