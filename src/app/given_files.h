// Files handed to the program by the desktop: its command-line arguments
// ("Open with", a file manager's drop on the launcher, a shell), or those a
// later start passes on to the running copy.
#pragma once

#include <QString>
#include <QStringList>

namespace kiru {

// The arguments after the program's name as absolute paths, in their order:
// a relative path is taken from `currentFolder` (the folder of the start
// that was given it, which the running copy does not share), a file:// URL
// becomes its local path. Every argument names a file: the program has no
// options of its own, and Qt has already taken its own out.
QStringList GivenFiles(const QStringList& arguments, const QString& currentFolder);

}  // namespace kiru
