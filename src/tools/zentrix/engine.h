// The conversion engine lives in a module of its own (it needs
// libavfilter and all that this pulls in), loaded only by runs that convert;
// a probe starts faster without it.
#pragma once

#include "request.h"
#include "source.h"

namespace kiru::zentrix {

// The module's file name, beside the executable.
inline constexpr const char* EngineModule = "libzentrix_engine.so";
// The module's entry point, the C name of transcode().
inline constexpr const char* EngineEntry = "zentrixTranscode";
using EngineFunction = void (*)(const Request&, Source&);

// Loads the module and converts. Throws Failure.
void transcodeWithEngine(const Request& r, Source& s);

}  // namespace kiru::zentrix
