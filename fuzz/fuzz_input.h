// Shared pieces of the fuzz targets.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kiru::fuzz {

// Tool output reaches the parsers as UTF-8 with replacement characters.
inline QString ToolText(const std::uint8_t* data, std::size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A broken promise of the code under test: report it as a crash.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace kiru::fuzz
