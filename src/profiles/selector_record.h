// The library file of a profile: the state of the settings dialog's eight
// selectors, each written on its own in the binary component stream of the
// classic form files ("TPF0", class, name, typed properties, end markers),
// back to back. The file comes from disk and may have been made elsewhere,
// so the reader trusts no length, type or count in it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiru::profiles {

inline constexpr int SelectorCount = 8;
inline const QString SelectorClassName = QStringLiteral("TsuiComboBox");

// A library file is a few kilobytes; anything larger is not one of ours.
inline constexpr qsizetype LibraryFileLimit = 1 << 20;
// Choices one selector may hold; a longer list is taken as damage.
inline constexpr qsizetype SelectorItemLimit = 4096;

// What one record says about its selector. A property the record lacks is
// empty here and leaves the selector as it was (a list without an index is
// a list without a choice).
struct SelectorRecord {
  QString className = SelectorClassName;
  QString name;
  std::optional<QStringList> items;
  std::optional<int> itemIndex;
  std::optional<QString> text;
  std::optional<bool> enabled;

  bool operator==(const SelectorRecord&) const = default;
};

struct LibraryReading {
  QList<SelectorRecord> records;  // the records read whole, in file order
  QString error;                  // why reading stopped; empty when all were read
};

// Reads `count` records from the front of bytes; bytes after them are not
// looked at. On damage the records before the damaged one are kept.
LibraryReading ReadSelectorRecords(QByteArrayView bytes, int count = SelectorCount);

// One record: Items.Strings, ItemIndex (when a choice is made), Text (when
// not empty) and Enabled (only when false). Texts are stored as UTF-8.
QByteArray WriteSelectorRecord(const SelectorRecord& record);
QByteArray WriteSelectorRecords(const QList<SelectorRecord>& records);

// The file at path read as above; a missing, unreadable or oversized file is
// an error with no records.
LibraryReading ReadLibraryFile(const QString& path);
// Creates or replaces the file with the records; the reason when it can't.
std::optional<QString> WriteLibraryFile(const QString& path, const QList<SelectorRecord>& records);

}  // namespace kiru::profiles
