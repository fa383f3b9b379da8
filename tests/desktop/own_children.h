// Processes this test started itself: ctest runs other tests at the same
// time, and theirs run the same programs.
#pragma once

#include <QString>

namespace kiru::test {

// How many child processes of this process run the program at `executable`.
int RunningChildren(const QString& executable);

}  // namespace kiru::test
