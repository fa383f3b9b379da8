// The main window's per-file dialogs: trim, crop and zoom, and volume. Each is
// made on first use, reloaded from the current job on every opening, and
// changes the job only on OK.
#include "app/main_window.h"
#include "edits/crop_dialog.h"
#include "edits/effect_dialog.h"
#include "edits/trim_dialog.h"
#include "jobs/job_list.h"

namespace kiru {
namespace {

// Shows a per-file dialog over the main window for one job: the job takes
// the dialog's values only on OK, and only while its row still exists.
template <typename Dialog>
void EditJob(TForm1& form, Dialog& dialog, jobs::JobRow* job) {
  dialog.load(job->record);
  dialog.placeOver(form);
  if (dialog.exec() == QDialog::Accepted && form.listview->indexOf(job) >= 0) dialog.store(job->record);
}

}  // namespace

void TForm1::trimBtnClick() {
  if (!trimFrm_) trimFrm_ = new TtrimFrm(platform(), toolChannels().PlayerLaunch, this);
  jobs::JobRow* job = CurrentJob();
  if (!job) return;
  // The two players would fight over the one player tool.
  if (stopBtn->isEnabled()) stopBtn->click();
  EditJob(*this, *trimFrm_, job);
}

void TForm1::CropBtnClick() {
  if (!cropFrm_) cropFrm_ = new TCropFrm(this);
  if (jobs::JobRow* job = CurrentJob()) EditJob(*this, *cropFrm_, job);
}

void TForm1::effectBtnClick() {
  if (!effectFrm_) effectFrm_ = new TEffectFrm(this);
  if (jobs::JobRow* job = CurrentJob()) EditJob(*this, *effectFrm_, job);
}

}  // namespace kiru
