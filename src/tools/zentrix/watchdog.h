// Makes sure every run ends by itself: a run that makes no headway for a
// long time (a stuck read, a decoder in a loop, a write that never returns)
// is ended with an error and its partial output removed.
#pragma once

namespace kiru::zentrix {

void startWatchdog(int stallSeconds);
// Called on every sign of headway: a packet read, a frame decoded or
// encoded, a transfer to or from the output.
void watchdogBeat();

}  // namespace kiru::zentrix
