// The main window's side of the Advanced Profile Settings dialog: opening it
// on the first selected job and applying its result to the selected jobs.
#include <QComboBox>
#include <QFileInfo>
#include <QSignalBlocker>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "jobs/job_list.h"
#include "platform/platform.h"
#include "profiles/private_profile.h"
#include "profiles/profile_library.h"
#include "profiles/setting_form.h"

namespace kiru {
namespace {

const QString NoFilesText = QStringLiteral("First select a file(s)!");

// The texts are kept in order, since positions decide which ini a profile is read from.
QStringList Entries(const QComboBox* box) {
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries.append(box->itemText(i));
  return entries;
}

void CopyEntries(QComboBox* to, const QComboBox* from, int select) {
  // The copy sends no change signals, so no handler runs while the box is rebuilt.
  const QSignalBlocker quiet(to);
  to->clear();
  to->addItems(Entries(from));
  to->setCurrentIndex(select);
}

// The level the quality selector shows for rate; left as it is when the
// rate has no number (no bit rate chosen).
void ShowLevel(QComboBox* quality, const QString& rate, const QString& normalRate) {
  const QString level = profiles::QualityLevelOf(rate, normalRate);
  if (level.isEmpty()) return;
  const QSignalBlocker quiet(quality);
  // A level text that is not among the entries gives findText -1, and the selector then shows no
  // entry.
  quality->setCurrentIndex(quality->findText(level));
}

}  // namespace

void TForm1::settingBtnClick() {
  // The dialog is made once and reused, so saveasFrm_ from setUpProfiles must already exist.
  if (!settingFrm_) settingFrm_ = new TSettingFrm(platform().dialogs, *saveasFrm_, this);
  TSettingFrm& dialog = *settingFrm_;
  const QList<jobs::JobRow*> rows = SelectedJobs();
  if (rows.isEmpty()) {
    platform().dialogs.message(ApplicationTitle, NoFilesText);
    return;
  }
  // Only the first selected job fills the dialog, but the result is applied to every selected job.
  const jobs::TStartRecord& first = rows.front()->record;

  dialog.AppDir = folders().appDir;
  dialog.ConfigIni = folders().configIni;
  dialog.UserProfileIni = folders().userProfileIni;
  dialog.ProfileDir = folders().profileDir;
  // Reset before each opening, so the flag reports only changes made in this session.
  dialog.ProfilesChanged = false;
  dialog.NoticeAt = NoticePosition();
  const int position = profiles::ProfilePositionOf(Entries(profileBox), first.ProfileName);
  // The dialog's list mirrors the main box, so the same position names the same profile and ini.
  CopyEntries(dialog.profileComBox, profileBox, position);

  // The profile's library file name is read from the ini that its position selects, with the name
  // trimmed of blanks.
  const QString filename = profiles::ReadLibraryFileName(ProfileIniFor(position), first.ProfileName.text().trimmed());
  const QString library = profiles::LibraryFileOf(position, filename, folders().appDir);
  const QFileInfo libraryFile(library);
  // A missing library, or a folder in its place, stops here with a message, before the dialog is
  // opened.
  if (!libraryFile.exists() || libraryFile.isDir()) {
    platform().dialogs.message(ApplicationTitle, LibraryMissingOnOpenText);
    return;
  }
  // When the library can't be read, the dialog is not shown.
  if (!dialog.ReadLibrary(library)) return;

  const auto choose = [](QComboBox* box, const QString& text) {
    // MatchFixedString compares without regard to case; a value not in the list gives -1 and
    // leaves the box with no entry.
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
  };
  choose(dialog.VBitRateCombox, first.VideoBitRate);
  choose(dialog.ABitRateCombox, first.AudioBitRate);
  choose(dialog.VframeRateCombox, first.FrameRate);
  choose(dialog.AsampleRateCombox, first.SampleRate);
  choose(dialog.AChannelCombox, first.Channels);

  dialog.placeOver(*this);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (!ok) {
    // On cancel, only the profile list is taken over from the dialog, at the index the main box
    // already had.
    if (dialog.ProfilesChanged) CopyEntries(profileBox, dialog.profileComBox, profileBox->currentIndex());
    return;
  }
  if (dialog.ProfilesChanged) CopyEntries(profileBox, dialog.profileComBox, profileBox->currentIndex());
  {
    const QSignalBlocker quiet(profileBox);
    // The main box takes the dialog's profile silently; the jobs are filled below from the
    // dialog's fields, not from the profile.
    profileBox->setCurrentIndex(dialog.profileComBox->currentIndex());
  }

  const QString profileName = dialog.profileComBox->currentText();
  const QString ext = profiles::OutputExtOf(profileName);
  for (jobs::JobRow* row : rows) {
    jobs::TStartRecord& job = row->record;
    job.ProfileName = profileName;
    // With the extension unchanged, each job keeps the output path it had.
    if (job.OutputExt.text() != ext) {
      job.OutputExt = ext;
      GiveSourceDerivedOutput(row);
    }
    job.VideoSize = dialog.VresolutionCombox->currentText();
    job.VideoCodec = dialog.VencoderCombox->currentText();
    job.FrameRate = dialog.VframeRateCombox->currentText();
    job.VideoBitRate = dialog.VBitRateCombox->currentText();
    job.AudioCodec = dialog.AencoderCombox->currentText();
    job.Channels = dialog.AChannelCombox->currentText();
    job.SampleRate = dialog.AsampleRateCombox->currentText();
    job.AudioBitRate = dialog.ABitRateCombox->currentText();
  }

  // The quality selectors show the level that the chosen rates reach against the profile's VBRN
  // and ABRN rates, with the defaults used when the profile lacks those keys.
  const QString ini = ProfileIniFor(profileBox->currentIndex());
  const QString selected = profileBox->currentText();
  ShowLevel(VQualityBtn, dialog.VBitRateCombox->currentText(),
            profiles::ReadProfileString(ini, selected, QStringLiteral("VBRN"), profiles::DefaultVideoBitRate));
  ShowLevel(AQualityBtn, dialog.ABitRateCombox->currentText(),
            profiles::ReadProfileString(ini, selected, QStringLiteral("ABRN"), profiles::DefaultAudioBitRate));
}

}  // namespace kiru
