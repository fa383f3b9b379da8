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

void TForm1::BeginBatchTally() {
  batchJobs_ = 0;
  batchEnded_ = 0;
  for (int i = 0; i < batchRows_; ++i) batchJobs_ += listview->row(i)->status() != jobs::StatusDone;
  if (batchJobs_ > 0) platform().notices.showProgress(0);
}

void TForm1::ShowBatchProgress(int ended, double jobDone) {
  batchEnded_ = ended;
  if (ended < batchJobs_) platform().notices.showProgress(convert::BatchFraction(ended, batchJobs_, jobDone));
}

void TForm1::TellBatchEnded(int converted, int failed) {
  if (batchJobs_ == 0) return;
  platform().notices.showProgress(-1);
  if (QApplication::activeWindow()) return;
  const convert::BatchNotice notice = convert::BatchEndNotice(converted, failed);
  QPointer<TForm1> self(this);
  platform().notices.notify(notice.summary, notice.body, QStringLiteral("Open Folder"), [self] {
    if (self) self->OpenBtn->click();
  });
  QApplication::alert(this);
}

}  // namespace kiru
