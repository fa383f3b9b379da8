#include "engine.h"

#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <string>

#include "console.h"

namespace kiru::zentrix {

void transcodeWithEngine(const Request& r, Source& s) {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  // Kept loaded until the process ends: its threads and libraries may still
  // be winding down when the call returns.
  void* module = dlopen((dir + EngineModule).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw Failure{"Unable to load the conversion engine installed beside this program"};
  auto entry = reinterpret_cast<EngineFunction>(dlsym(module, EngineEntry));
  if (!entry) throw Failure{"Unable to load the conversion engine installed beside this program"};
  entry(r, s);
}

}  // namespace kiru::zentrix
