// The desktop told how the batch goes: its share done on the task-bar entry,
// and at its end, when the user is in another program, a notification and
// the window's call for attention. Nothing is shown while a window of ours
// is active: the user sees the list.
#include <QApplication>
#include <QPointer>

#include "app/main_window.h"
#include "convert/batch_notice.h"
#include "jobs/job_list.h"
#include "platform/platform.h"
#include "skin/picture_button.h"

namespace kiru {

void TForm1::BeginBatchTally(int jobs) {
  batchJobs_ = jobs;
  batchEnded_ = 0;
  batchConverted_ = 0;
  if (jobs > 0) platform().notices.showProgress(0);
}

void TForm1::CountEndedJob(int index) {
  ++batchEnded_;
  if (const jobs::JobRow* row = listview->row(index); row && row->status() == jobs::StatusDone) ++batchConverted_;
  if (batchEnded_ < batchJobs_) platform().notices.showProgress(convert::BatchFraction(batchEnded_, batchJobs_, 0));
}

void TForm1::ShowBatchProgress(double jobDone) {
  platform().notices.showProgress(convert::BatchFraction(batchEnded_, batchJobs_, jobDone));
}

void TForm1::TellBatchEnded() {
  if (batchJobs_ == 0) return;
  platform().notices.showProgress(-1);
  if (QApplication::activeWindow()) return;
  const convert::BatchNotice notice = convert::BatchEndNotice(batchConverted_, batchEnded_ - batchConverted_);
  QPointer<TForm1> self(this);
  platform().notices.notify(notice.summary, notice.body, QStringLiteral("Open Folder"), [self] {
    if (self) self->OpenBtn->click();
  });
  QApplication::alert(this);
}

}  // namespace kiru
