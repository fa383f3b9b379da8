/*
 * Turns bytes into text, using UTF-8 when the bytes decode without error and the one-byte code
 * page otherwise, and turns text back into that code page. Each byte maps to exactly one
 * character, which lets a file be written back in the same encoding it was read in.
 */
#include "profiles/eight_bit_text.h"

#include <QStringDecoder>
#include <array>

namespace kiru::profiles {
namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

bool IsValidUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoded text is not used; only the decoder's error flag after the whole input matters.
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

QString FromWindows1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Bytes 0x80 to 0x9F index the table at b - 0x80; every other byte becomes the character of
    // the same number.
    text[i] = (b >= 0x80 && b < 0xA0) ? QChar(HighControls[b - 0x80]) : QChar(b);
  }
  return text;
}

std::optional<QByteArray> ToWindows1252(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      bytes[i] = static_cast<char>(c);
      continue;
    }
    // A linear search through the 32 entries; the index found gives the byte 0x80 + at.
    qsizetype at = 0;
    while (at < qsizetype(HighControls.size()) && HighControls[at] != c) ++at;
    // One character with no byte makes the whole conversion fail, not just that character.
    if (at == qsizetype(HighControls.size())) return std::nullopt;
    bytes[i] = static_cast<char>(0x80 + at);
  }
  return bytes;
}

QString DecodeText(QByteArrayView bytes) {
  return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : FromWindows1252(bytes);
}

}  // namespace kiru::profiles
