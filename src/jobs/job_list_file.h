// The job list kept on disk between runs: every row's texts, hint and job
// record, and whether the run that wrote it ended normally. A run writes it
// after each change, so after a crash or a killed run the next start can
// offer the rows back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "jobs/start_record.h"

namespace kiru::jobs {

// In the user's working folder.
inline const QString JobListFileName = QStringLiteral("joblist.json");

struct SavedRow {
  QStringList texts;  // the five column texts, "Source" to "Status"
  QString hint;       // the row's tool tip: why it failed, where its source ended
  TStartRecord record;
};

struct SavedJobList {
  // The run that wrote it closed its window; false while it runs, so a list
  // read with false was left by a crash, a power loss or a killed run.
  bool closedNormally = false;
  std::vector<SavedRow> rows;
};

struct JobListReading {
  std::optional<SavedJobList> list;
  QString problem;  // without a list: what is wrong with the file, for the user
};

QByteArray WriteJobList(const SavedJobList& list);

// Trusts nothing in the bytes: anything that is not a whole job list of this
// program (damaged, cut short, hand-edited out of shape, another program's
// or a later version's) gives no list and says why.
JobListReading ReadJobList(const QByteArray& bytes);

// The status a restored row starts with: a conversion that was under way
// when the list was written starts again.
QString RestoredStatus(const QString& saved);

// Where a list file that can't be read is set aside: beside it, never over
// another file; `taken` says which names are in use. Empty when a thousand
// of them are.
QString SetAsideName(const QString& path, const std::function<bool(const QString&)>& taken);

}  // namespace kiru::jobs
