// How handlers find the jobs they work on.
#include "app/app_identity.h"
#include "app/main_window.h"
#include "jobs/job_list.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

namespace kiru {

// After a lone unselected row is selected, returns the first selected row; with none selected it
// shows the message and returns nullptr, which callers must check.
jobs::JobRow* TForm1::CurrentJob(const QString& message) {
  listview->selectOnlyRowIfNoneSelected();
  jobs::JobRow* job = listview->firstSelectedRow();
  if (!job) platform_.dialogs.message(ApplicationTitle, message);
  return job;
}

// Same one-row rule, then every selected row in list order; may be empty.
QList<jobs::JobRow*> TForm1::SelectedJobs() {
  listview->selectOnlyRowIfNoneSelected();
  return listview->selectedRows();
}

}  // namespace kiru
