// The names by which this program is known to the system and to a second
// copy of itself.
#pragma once

#include <QString>
#include <cstdint>

#include "app/version.h"

namespace kiru {

inline const QString ApplicationTitle = QStringLiteral("KIRU dEdo Video Converter");
inline const QString SingleInstanceName = QStringLiteral("KIRU dEdo Video Converter");
inline const QString MainWindowClass = QStringLiteral("KIRU dEdo Video Converter");
// The name and version as the about box and the power locks show them.
inline const QString ProductLine = ApplicationTitle + QStringLiteral("  ") + Version;

// Posted by a second start to the first copy's main window.
inline constexpr std::uint32_t RestoreInstanceMessage = 0x1400;

}  // namespace kiru
