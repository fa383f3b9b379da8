// The probe's scratch output: one picture (or one moment of sound) of the
// source, written without the picture and sound steps, so that a probe
// loads and does as little as it can.
#pragma once

#include "request.h"
#include "source.h"

namespace kiru::zentrix {

// The probe's command line: a tiny length and no conversion options.
bool isProbe(const Request& r);

// Throws Failure; the partial output is gone by then.
void writeScratch(const Request& r, Source& s);

}  // namespace kiru::zentrix
