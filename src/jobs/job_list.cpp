/*
 * Implements the job rows and the report view that holds them. Each row carries its start record
 * and centres its numeric columns. The view sets up fixed columns, hides itself while it has no
 * rows, and refits the source and size columns through a zero-interval single-shot timer, so a
 * burst of insertions or text edits gives one fit. Removal announces rowReleasing before deleting
 * the row. Moves take and reinsert the same row object. Presses and double clicks reach listeners
 * only after the tree's own selection handling.
 */
#include "jobs/job_list.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "skin/skin_look.h"

namespace kiru::jobs {

JobRow::JobRow(const QStringList& texts, TStartRecord rec) : QTreeWidgetItem(texts), record(std::move(rec)) {
  setTextAlignment(ColSource, Qt::AlignLeft | Qt::AlignVCenter);
  // Every column from ColFileSize through ColStatus is centred; the caption stays left-aligned.
  for (int c = ColFileSize; c <= ColStatus; ++c) setTextAlignment(c, Qt::AlignCenter);
}

JobListView::JobListView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(5);
  setHeaderLabels(JobColumnTitles());
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFont(skin::LabelFont());
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setDefaultAlignment(Qt::AlignCenter);
  header()->setFont(skin::LabelFont());
  header()->setMinimumSectionSize(24);
  headerItem()->setTextAlignment(ColSource, Qt::AlignLeft | Qt::AlignVCenter);
  setColumnWidth(ColDuration, 80);
  setColumnWidth(ColDestination, 120);
  setColumnWidth(ColStatus, 60);
  fitSoon_ = new QTimer(this);
  fitSoon_->setSingleShot(true);
  fitSoon_->setInterval(0);
  connect(fitSoon_, &QTimer::timeout, this, &JobListView::fitColumns);
  // Each insertion restarts the single-shot timer, so many rows added before control returns to
  // the event loop cause a single fitColumns.
  connect(model(), &QAbstractItemModel::rowsInserted, fitSoon_, qOverload<>(&QTimer::start));
  // Only edits in the two fitted columns refit; status or destination edits leave widths as they
  // are.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
    if (column == ColSource || column == ColFileSize) fitSoon_->start();
  });
  // Fits the titles at once, while the list is still empty.
  fitColumns();

  // The list shows only while it has rows.
  setVisible(false);
  // Insertions, removals and resets each show or hide the list by its row count.
  auto follow = [this] { setVisible(count() > 0); };
  connect(model(), &QAbstractItemModel::rowsInserted, this, follow);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, follow);
  connect(model(), &QAbstractItemModel::modelReset, this, follow);
}

JobRow* JobListView::row(int index) const {
  // An out-of-range index, such as the -1 indexOf gives for an absent row, yields nullptr.
  return index >= 0 && index < count() ? static_cast<JobRow*>(topLevelItem(index)) : nullptr;
}

int JobListView::indexOf(const JobRow* row) const { return indexOfTopLevelItem(const_cast<JobRow*>(row)); }

JobRow* JobListView::addRow(const QStringList& texts, TStartRecord record) {
  auto* row = new JobRow(texts, std::move(record));  // owned by the list from here on
  addTopLevelItem(row);
  return row;
}

void JobListView::addRows(const QList<JobRow*>& rows) {
  addTopLevelItems(QList<QTreeWidgetItem*>(rows.begin(), rows.end()));
}

void JobListView::removeRow(int index) {
  JobRow* gone = row(index);
  if (!gone) return;
  // Emitted while the row is still in the list, so listeners can drop their pointers before the
  // delete.
  emit rowReleasing(gone);
  delete takeTopLevelItem(index);
}

QList<JobRow*> JobListView::selectedRows() const {
  QList<JobRow*> rows;
  for (int i = 0; i < count(); ++i)
    if (topLevelItem(i)->isSelected()) rows.append(row(i));
  return rows;
}

JobRow* JobListView::firstSelectedRow() const {
  for (int i = 0; i < count(); ++i)
    if (topLevelItem(i)->isSelected()) return row(i);
  return nullptr;
}

void JobListView::selectOnlyRowIfNoneSelected() {
  // Only an exact one-row list qualifies; two unselected rows stay unselected. NoUpdate makes the
  // row current without touching the selection.
  if (count() == 1 && !firstSelectedRow()) {
    row(0)->setSelected(true);
    setCurrentItem(row(0), 0, QItemSelectionModel::NoUpdate);
  }
}

void JobListView::moveRow(int from, int to) {
  JobRow* moving = row(from);
  if (!moving || to < 0 || to >= count() || to == from) return;
  // Read before the take and put back after reinsertion. Example: moveRow(2, 1) in four rows takes
  // row 2 and inserts it at 1, so the old row 1 becomes row 2.
  const bool selected = moving->isSelected();
  const bool current = currentItem() == moving;
  takeTopLevelItem(from);
  insertTopLevelItem(to, moving);
  moving->setSelected(selected);
  if (current) setCurrentItem(moving, 0, QItemSelectionModel::NoUpdate);
}

void JobListView::mousePressEvent(QMouseEvent* event) {
  // The base handler runs first, so listeners see the selection the press made.
  QTreeWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  emit mousePressed(at.x(), at.y());
}

void JobListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click reports a second press.
  QTreeWidget::mouseDoubleClickEvent(event);
  const QPoint at = event->position().toPoint();
  emit mousePressed(at.x(), at.y());
}

void JobListView::fitColumns() {
  // A pending timed fit is dropped, since this call does its work now.
  fitSoon_->stop();
  // Fit the caption and size columns to their content, never narrower than
  // their titles.
  for (int c : {int(ColSource), int(ColFileSize)}) {
    resizeColumnToContents(c);
    // Minimum is the title's width plus 16 pixels: a 40-pixel title with 30-pixel content sets the
    // column to 56.
    const int title = header()->fontMetrics().horizontalAdvance(headerItem()->text(c)) + 16;
    if (columnWidth(c) < title) setColumnWidth(c, title);
  }
}

}  // namespace kiru::jobs
