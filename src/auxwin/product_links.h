// Where the about box sends the user: the product's support and home pages.
// These are product settings; the links' captions are the addresses.
#pragma once

#include <QString>

namespace kiru {

inline const QString SupportAddress = QStringLiteral("https://support.kiru-dedo.example/");
inline const QString HomepageAddress = QStringLiteral("https://www.kiru-dedo.example/");

}  // namespace kiru
