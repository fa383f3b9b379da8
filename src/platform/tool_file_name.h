// The file name of one of our tool programs on this system ("zentrix"), as
// command lines and the search for running tools name it. A header of its own
// so that the code writing command lines needs none of the platform's
// services.
#pragma once

#include <QString>

namespace kiru::platform {

// Linux programs carry no extension.
inline QString toolFileName(const QString& tool) { return tool; }

}  // namespace kiru::platform
