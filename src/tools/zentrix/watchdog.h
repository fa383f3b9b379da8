// Makes sure every run ends by itself: a run that makes no headway for a
// long time (a stuck read, a decoder in a loop) is ended with an error and
// its partial output removed.
#pragma once

namespace kiru::zentrix {

void startWatchdog(int stallSeconds);
// Called whenever a packet is read or a frame decoded.
void watchdogBeat();

}  // namespace kiru::zentrix
