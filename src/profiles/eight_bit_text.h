// Texts in the 8-bit Windows code page of Western Europe (Windows-1252), the
// encoding of files made by the program's Windows side: a file that is not
// valid UTF-8 is read in it and written back in it, byte for byte.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace kiru::profiles {

bool IsValidUtf8(QByteArrayView bytes);

// Every byte gives one character; the five bytes the code page leaves
// unassigned give the control character of the same number, as Windows does,
// so that any file reads and writes back unchanged.
QString FromWindows1252(QByteArrayView bytes);

// Empty when text holds a character the code page has no byte for.
std::optional<QByteArray> ToWindows1252(QStringView text);

// UTF-8 when valid, Windows-1252 otherwise.
QString DecodeText(QByteArrayView bytes);

}  // namespace kiru::profiles
