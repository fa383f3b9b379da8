// Private-profile (INI) files read and written the way Windows does it, so a
// profile library edited by hand or written by the Windows build reads the
// same here: sections and keys without regard to case, the first match wins,
// blanks around keys and values dropped, values read with room for 99
// characters, a missing file, section or key gives the default.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiru::profiles {

// Characters a value read from a profile file may have; the rest is cut.
inline constexpr int IniReadRoom = 99;

// The value of key in section, or defaultValue (its trailing blanks dropped)
// when the file, the section or the key is missing. A value enclosed in a
// matching pair of quotes loses them. The result is cut to room characters
// (IniReadRoom unless a caller reads with more, as for a library file path).
QString ReadProfileString(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                          int room = IniReadRoom);

// Every section name of the file in file order, each once (compared without
// case); empty for a missing file.
QStringList ReadSectionNames(const QString& file);

// Sets key in section to value, creating the file and the section when they
// are missing; other lines keep their text. The file is replaced atomically,
// so a full disk leaves the former content. Texts with line breaks are
// refused (they would forge other keys). Returns whether the file was
// written; when not, why in problem (when given).
bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value,
                        QString* problem = nullptr);

// The same rules on a file's bytes. A file that is not valid UTF-8 is read
// as Windows-1252; WithProfileString gives the new bytes in the encoding the
// file was read in, every line it does not change byte for byte, or nothing
// when the text can't be written (a line break, or a character the file's
// code page has no byte for).
QString ProfileStringOf(QByteArrayView bytes, const QString& section, const QString& key, const QString& defaultValue,
                        int room = IniReadRoom);
QStringList SectionNamesOf(QByteArrayView bytes);
std::optional<QByteArray> WithProfileString(QByteArrayView bytes, const QString& section, const QString& key,
                                            const QString& value);

}  // namespace kiru::profiles
