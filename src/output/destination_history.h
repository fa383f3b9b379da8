// Folders the destination field offers for completion: sorted without
// regard to case, each folder once (compared without case), stored as one
// folder per CR LF line.
#pragma once

#include <QString>
#include <QStringList>

namespace kiru::output {

class DestinationHistory {
 public:
  // Adds the folder unless an entry equals it without regard to case.
  void Add(const QString& folder);
  const QStringList& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // Adds every line of the file (CR, LF or CR LF end a line; empty lines are skipped); a missing or
  // unreadable file adds nothing. False when the file exists but can't be read.
  bool LoadFrom(const QString& file);
  // Replaces the file's content with the entries; false when it can't.
  bool SaveTo(const QString& file) const;

  // The first entry that begins with prefix and is longer than it (both
  // compared without case); empty for an empty prefix or no such entry.
  QString CompletionFor(const QString& prefix) const;

 private:
  QStringList entries_;
};

}  // namespace kiru::output
