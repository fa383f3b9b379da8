// Folders the destination field offers for completion: sorted without
// regard to case, each folder once (compared without case), stored as one
// folder per CR LF line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kiru::output {

class DestinationHistory {
 public:
  // Adds the folder unless an entry equals it without regard to case.
  void Add(const QString& folder);
  const QStringList& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // Adds every line of a history file's content (CR, LF or CR LF end a
  // line; empty lines are skipped).
  void AddLines(const QByteArray& fileContent);
  // The history file's content: the entries, each ended by CR LF.
  QByteArray FileContent() const;

  // The first entry that begins with prefix and is longer than it (both
  // compared without case); empty for an empty prefix or no such entry.
  QString CompletionFor(const QString& prefix) const;

 private:
  QStringList entries_;
};

}  // namespace kiru::output
