// Processes this test started itself: ctest runs other tests at the same
// time, and theirs run the same programs.
#pragma once

#include <QList>
#include <QString>

namespace kiru::test {

// The child processes of this process that run the program at `executable`.
QList<long> ChildrenRunning(const QString& executable);

// How many child processes of this process run the program at `executable`.
inline int RunningChildren(const QString& executable) { return ChildrenRunning(executable).size(); }

}  // namespace kiru::test
