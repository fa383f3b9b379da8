// The main window's Trim button.
#include "app/main_window.h"
#include "edits/time_mask_edit.h"
#include "edits/trim_dialog.h"
#include "jobs/job_list.h"
#include "platform/platform.h"

namespace kiru {

void TForm1::trimBtnClick() {
  if (!trimFrm_) trimFrm_ = new TtrimFrm(platform(), toolChannels().PlayerLaunch, this);
  jobs::JobRow* row = CurrentJob();
  if (!row) return;
  // The two players would fight over the one player tool.
  if (stopBtn->isEnabled()) stopBtn->click();

  jobs::TStartRecord& job = row->record;
  trimFrm_->DurationText = job.SourceDuration.left(8);
  trimFrm_->LengthText = job.ClipLength;
  trimFrm_->StartText = job.StartTime;
  trimFrm_->SourceFile = job.SourcePath;
  trimFrm_->placeOver(*this);
  if (trimFrm_->exec() == QDialog::Accepted) {
    job.StartTime = trimFrm_->edit1->text();
    job.ClipLength = trimFrm_->Edit3->text();
  }
}

}  // namespace kiru
