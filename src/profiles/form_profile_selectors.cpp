// The profile selector and the two quality selectors of the main window:
// choosing one rewrites the selected jobs from the profile library.
#include <QComboBox>
#include <QSignalBlocker>
#include <functional>

#include "app/main_window.h"
#include "jobs/job_list.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "profiles/private_profile.h"
#include "profiles/profile_jobs.h"
#include "profiles/saveas_form.h"

namespace kiru {

namespace {

// The rate is read once, and only when there are jobs to take it.
void StoreRate(const QList<jobs::JobRow*>& rows, jobs::ShortText<10> jobs::TStartRecord::*field,
               const std::function<QString()>& readRate) {
  if (rows.isEmpty()) return;
  const QString rate = readRate();
  // The member pointer lets one helper store either the video rate or the audio rate.
  for (jobs::JobRow* row : rows) row->record.*field = rate;
}

}  // namespace

void TForm1::setUpProfiles() {
  // Filling the box sends no signals, and the first built-in profile is selected.
  const QSignalBlocker quiet(profileBox);
  profileBox->clear();
  profileBox->addItems(profiles::BuiltInProfileNames());
  // User profiles follow the built-in ones, and ProfileIniFor tells by position which file a name
  // comes from.
  profileBox->addItems(profiles::ReadSectionNames(folders().userProfileIni));
  profileBox->setCurrentIndex(0);
  // activated: the user's choice only; a program step setting a selector
  // never runs its handler.
  connect(profileBox, &QComboBox::activated, this, &TForm1::profileBoxSelect);
  connect(VQualityBtn, &QComboBox::activated, this, &TForm1::VQualityBtnSelect);
  connect(AQualityBtn, &QComboBox::activated, this, &TForm1::AQualityBtnSelect);
  connect(settingBtn, &QAbstractButton::clicked, this, &TForm1::settingBtnClick);
  // settingBtnClick dereferences this dialog, so this setup must run before settings can be
  // opened.
  saveasFrm_ = new TsaveasFrm(this);
}

QString TForm1::ProfileIniFor(int position) const {
  return profiles::ProfileIniFor(position, folders().configIni, folders().userProfileIni);
}

// Each selected job is refilled from the chosen profile at the levels the quality selectors show,
// and it is then given a new output path, because the profile sets its extension.
void TForm1::profileBoxSelect(int index) {
  const QList<jobs::JobRow*> rows = SelectedJobs();
  if (rows.isEmpty()) return;
  const QString name = profileBox->itemText(index);
  const QString ini = ProfileIniFor(index);
  for (jobs::JobRow* row : rows) {
    profiles::FillJobFromProfile(row->record, name, ini, profiles::LevelAt(VQualityBtn->currentIndex()),
                                 profiles::LevelAt(AQualityBtn->currentIndex()));
    EnsureDestination();
    GiveSourceDerivedOutput(row);
  }
  // Calling the handlers directly reads the profile's rate for each shown level once and stores it
  // into every selected job.
  VQualityBtnSelect(VQualityBtn->currentIndex());
  AQualityBtnSelect(AQualityBtn->currentIndex());
}

// The destination column shows only the file-name part, while the record keeps the full path.
void TForm1::GiveSourceDerivedOutput(jobs::JobRow* row) {
  const QString ext = row->record.OutputExt;
  const QString path = FreeSourceDerivedPath(row->caption(), ext);
  row->setText(jobs::ColDestination, output::FileNamePart(path));
  row->record.OutputPath = path;
}

void TForm1::VQualityBtnSelect(int index) {
  // The lambda captures by reference, which holds because StoreRate calls it before returning.
  StoreRate(SelectedJobs(), &jobs::TStartRecord::VideoBitRate, [&] {
    return profiles::ReadVideoBitRate(ProfileIniFor(profileBox->currentIndex()), profileBox->currentText(),
                                      profiles::LevelAt(index));
  });
}

void TForm1::AQualityBtnSelect(int index) {
  StoreRate(SelectedJobs(), &jobs::TStartRecord::AudioBitRate, [&] {
    return profiles::ReadAudioBitRate(ProfileIniFor(profileBox->currentIndex()), profileBox->currentText(),
                                      profiles::LevelAt(index));
  });
}

}  // namespace kiru
