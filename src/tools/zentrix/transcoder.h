// One run: reads the source, takes its pictures and sound through the
// picture and sound steps and writes the output, reporting progress.
#pragma once

#include "request.h"
#include "source.h"

namespace kiru::zentrix {

// Throws Failure; the partial output is gone by then.
void transcode(const Request& r, Source& s);

}  // namespace kiru::zentrix

// The engine module's entry point (engine.h).
extern "C" void zentrixTranscode(const kiru::zentrix::Request& r, kiru::zentrix::Source& s);
