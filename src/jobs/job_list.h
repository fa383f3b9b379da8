// The job list `listview`: a report view whose rows are jobs. Each row owns
// its TStartRecord for as long as the row exists.
#pragma once

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include "jobs/start_record.h"

namespace kiru::jobs {

class JobRow : public QTreeWidgetItem {
 public:
  JobRow(const QStringList& texts, TStartRecord record);

  TStartRecord record;

  // The row's caption (the "Source" column).
  QString caption() const { return text(ColSource); }
  QString status() const { return text(ColStatus); }
  void setStatus(const QString& status) { setText(ColStatus, status); }
  // The hint shown over the whole row (why a job failed); empty: none.
  void setHint(const QString& hint) {
    for (int column = 0; column < columnCount(); ++column) setToolTip(column, hint);
  }
  QString hint() const { return toolTip(ColSource); }
};

class JobListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit JobListView(QWidget* parent = nullptr);

  int count() const { return topLevelItemCount(); }
  // The row at a list position, 0 to count() - 1; nullptr outside.
  JobRow* row(int index) const;
  int indexOf(const JobRow* row) const;
  // Appends a row with the five column texts; the row takes the record.
  // The columns are fitted to it once control returns to the event loop,
  // or at the next fitColumns().
  JobRow* addRow(const QStringList& texts, TStartRecord record);
  // Appends many rows in one step, as a restored list brings them.
  void addRows(const QList<JobRow*>& rows);
  // Removes and releases a row with its record.
  void removeRow(int index);

  // Selected rows in list order.
  QList<JobRow*> selectedRows() const;
  JobRow* firstSelectedRow() const;
  // A one-row list without a selection gets its row selected: the rule by
  // which the current and the selected jobs are found.
  void selectOnlyRowIfNoneSelected();

  // Widths of the columns that fit their content, after rows changed. Rows
  // added and texts changed in those columns fit them by themselves, once
  // for a whole burst of changes.
  void fitColumns();

  // Moves a row to another place in the list; the row itself travels, with
  // its texts, record and selection.
  void moveRow(int from, int to);

 signals:
  // A mouse button went down over the list, at x, y of its viewport, after
  // the list made its own selection; a double click counts as a second press.
  void mousePressed(int x, int y);
  // The row is about to be released: nothing may point at it any more.
  void rowReleasing(JobRow* row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Fitting looks at many rows: one fit per burst of changes, not per row.
  QTimer* fitSoon_;
};

}  // namespace kiru::jobs
