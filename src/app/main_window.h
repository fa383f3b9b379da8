// The main window. One class whose handlers live in the folder of their
// subsystem, in files named form_<part>.cpp (src/convert/form_batch.cpp
// holds TForm1::startButtonClick and so on). Each section below names the
// file that holds its methods; state only that file uses is private.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/tool_channels.h"
#include "app/working_folders.h"
#include "convert/convert_output.h"
#include "convert/time_left.h"
#include "jobs/start_record.h"
#include "output/destination_history.h"
#include "platform/foreign_window.h"
#include "platform/power.h"
#include "platform/processes.h"
#include "skin/image_panel.h"
#include "skin/picture_button.h"
#include "skin/track_bar.h"

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QUrl;

namespace kiru {

namespace platform {
struct Platform;
}
namespace jobs {
class JobListView;
class JobRow;
struct SavedJobList;
}  // namespace jobs
namespace preview {
class EmbeddedPlayer;
}

class TlogFrm;
class TaboutFrm;
class TtrimFrm;
class TCropFrm;
class TEffectFrm;
class TSettingFrm;
class TsaveasFrm;
class FrameFollowMouse;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  TForm1(platform::Platform& platform, const WorkingFolders& folders, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- Controls, named as the window's description names them ----
  skin::ImagePanel* suiImagePanel1;  // the whole window's skinned background; drags move the window
  QLabel* appLabel;
  skin::PictureButton* minBtn;
  skin::PictureButton* closeBtn;
  skin::PictureButton* addButton;
  QLabel* addLabel;
  skin::PictureButton* trimBtn;
  QLabel* trimLabel;
  skin::PictureButton* CropBtn;
  QLabel* cropLabel;
  skin::PictureButton* effectBtn;
  QLabel* effectLabel;
  skin::PictureButton* aboutBtn;
  QLabel* aboutLabel;
  skin::PictureButton* helpBtn;
  QLabel* helpLabel;
  // Job list
  skin::ImagePanel* listPanel;
  jobs::JobListView* listview;
  skin::PictureButton* mUpBtn;
  skin::PictureButton* clearBtn;
  skin::PictureButton* mDownBtn;
  skin::PictureButton* delBtn;
  QLineEdit* listEdit;
  // Profiles
  QLabel* Label10;  // "Profile:"
  QComboBox* profileBox;
  QLabel* Label1;          // "Video Quality:"
  QComboBox* VQualityBtn;  // video quality selector (a combo box, not a button)
  QLabel* Label2;          // "Audio Quality:"
  QComboBox* AQualityBtn;  // audio quality selector (a combo box, not a button)
  skin::PictureButton* settingBtn;
  // Destination
  QLabel* Label13;  // "Destination:"
  QLineEdit* pathdir;
  skin::PictureButton* browseBtn;
  skin::PictureButton* OpenBtn;
  // Batch
  QLabel* Label14;  // "After  Done :"
  QComboBox* afterDoneBox;
  QProgressBar* ProgressBar1;  // the batch's progress
  QLabel* progressEdit;        // the line of text over the progress bar (a label, not an edit field)
  skin::PictureButton* logBtn;
  skin::PictureButton* startButton;
  QTimer* Timer1;  // watches the running encoder's output during a batch
  // Preview
  skin::ImagePanel* playpanel;
  QLabel* videoNamelabel;
  QLabel* pretimeLabel;
  QLabel* moveEdit;           // the slider's position as "hh:mm:ss" (a label, not an edit field)
  skin::TrackBar* TrackBar1;  // the preview's position slider
  skin::PictureButton* previewBtn;
  skin::PictureButton* pauseBtn;
  skin::PictureButton* stopBtn;
  skin::PictureButton* snapshotBtn;
  skin::PictureButton* shotDirButton;

  // ---- Services and folders ----
  platform::Platform& platform() const { return platform_; }
  const WorkingFolders& folders() const { return folders_; }
  const ToolChannels& toolChannels() const { return toolChannels_; }

  // ---- src/app/main_window.cpp: the controls and their handlers ----
 protected:
  void closeEvent(QCloseEvent* event) override;
  // Minimised and restored, the log window goes and comes back with us.
  void changeEvent(QEvent* event) override;

 private:
  void createFrame();
  void createToolButtons();
  void createJobList();
  void createSettings();
  void createBatchControls();
  void createPreview();
  void shapeWindow();
  // Connects each control's signals to its handler; every subsystem has its
  // block, most of them a setUp function in the subsystem's file.
  void connectHandlers();

  platform::Platform& platform_;
  WorkingFolders folders_;
  ToolChannels toolChannels_;

  // ---- src/app/form_frame.cpp: the frame and the system guards ----
 public:
  // A press on the background: the window manager moves the window, or
  // without one the window follows the mouse until the button is released.
  void suiImagePanel1MouseDown(QPoint pressedAt);
  void minBtnClick();
  // Asks first while a job's tool runs; then ends the player, the tools and
  // the batch, and the program.
  void closeBtnClick();
  // As the window goes away: history saved, tools ended, locks given back.
  void FormDestroy();
  // A job's tool runs: Start is disabled and the list holds rows.
  bool IsConverting() const;
  // While converting, the system may neither sleep nor power off; otherwise
  // a coming sleep waits for PrepareForSleep. Called wherever
  // IsConverting may have changed.
  void UpdateSystemGuards();
  // The system is about to sleep (true) or has woken up (false).
  void PrepareForSleep(bool goingToSleep);
  // A sleep that reached the window: allowed (the preview stops) unless a
  // conversion runs, which the user is then shown.
  bool PowerBroadcastGuard();
  // Log-off or shutdown asked through the session manager: allowed (the
  // preview stops) unless a conversion runs. mayInteract asks the session
  // manager whether a box may be shown.
  bool EndSessionGuard(const std::function<bool()>& mayInteract);

 private:
  void setUpFrame();
  void SaveHistoryForExit();
  FrameFollowMouse* followMouse_ = nullptr;  // owned by suiImagePanel1
  bool closing_ = false;                     // the close button has decided
  bool historySaved_ = false;
  bool destroyed_ = false;              // FormDestroy has run
  bool asleep_ = false;                 // between PrepareForSleep(true) and (false)
  bool logAwayWhileMinimised_ = false;  // the log window was hidden with us

  // ---- src/app/form_keyboard.cpp: Tab order, shortcuts, names for screen readers ----
 private:
  void setUpKeyboard();

  // ---- src/jobs/form_selection.cpp: the jobs an action works on ----
 public:
  // The first selected job for the single-job dialogs; a one-row list
  // without a selection gets its row selected. nullptr after showing
  // `message` when there is no such job.
  jobs::JobRow* CurrentJob(const QString& message = jobs::NoJobSelectedMessage);
  // Every selected job in list order, with the same one-row rule; silent.
  QList<jobs::JobRow*> SelectedJobs();

  // ---- src/jobs/form_adding.cpp: adding sources ----
 public:
  void addButtonClick();
  // Probes one file with the encoder tool and, when it is accepted, appends
  // its row and job; profileIni holds the profile shown in profileBox.
  void AddSource(const QString& file, const QString& profileIni);
  // Files and folders dropped on the list or its panel, in drop order;
  // remote items where the desktop has mounted them.
  void AddDroppedFiles(const QList<QUrl>& items);
  // addOne(0) to addOne(count - 1), saying in progressEdit how far it got
  // when there are several.
  void AddWithProgress(qsizetype count, const std::function<void(qsizetype)>& addOne);
  // Files the desktop gave the program (its arguments, or a later start's):
  // added as the Add button adds chosen files, once no other adding and no
  // dialog is under way.
  void AddGivenFiles(const QStringList& files);
  // Where the Add dialog opens: the folder last added from, while it exists.
  QString AddStartFolder();

 private:
  void setUpAdding();
  // Adds files as the Add button does once they are chosen.
  void AddFiles(const QStringList& files, const QString& profileIni);
  void AddWaitingGivenFiles();
  // The probe's rejection notice for a source, shown as its full path.
  void RejectSource(const QString& shown);
  QStringList givenFiles_;  // waiting for AddWaitingGivenFiles
  bool adding_ = false;     // AddWithProgress runs
  bool settingsWriteReported_ = false;

  // ---- src/jobs/form_list_editing.cpp: the name editor, moving and removing rows ----
 public:
  void listviewMouseDown(int x, int y);
  void listEditChange();
  void listEditKeyPress(QChar key);
  void listEditExit();
  // Moves one row by one place, with its selection, texts and record.
  void MoveRow(jobs::JobRow* row, bool up, bool focus);
  void mUpBtnClick();
  void mDownBtnClick();
  void delBtnClick();
  void clearBtnClick();
  // The row the last press on the list hit; the editor edits its name.
  jobs::JobRow* editedRow() const { return EditedRow; }

 private:
  void setUpListEditing();
  void HideListEditor();
  // An open editor over EditedRow's "Destination" cell, wherever it is now.
  void PlaceListEditor();
  // Whether path is the source file of any row.
  bool IsSourceInList(const QString& path);
  // Start, Trim, Crop and Effect off and the list hidden: nothing to work on.
  void DisableEmptyListActions();
  jobs::JobRow* EditedRow = nullptr;
  bool listEditOpen_ = false;

  // ---- src/jobs/form_job_list_file.cpp: the list kept between runs ----
 public:
  // At start-up: offers the rows of the last run back (after a crash it
  // asks, after a normal close they simply return) and from then on keeps
  // the list file in the working folder up to date. A window that never
  // calls it keeps no file.
  void RestoreLastSession();
  // The list written as closed normally; from FormDestroy.
  void CloseJobListFile();
  // The kept list's file; empty without a working folder.
  QString jobListPath() const;

 private:
  void ScheduleJobListSave();
  void SaveJobListNow(bool closing);
  void RestoreRows(const jobs::SavedJobList& list);
  // Removes the hidden partial outputs of restored rows that no process
  // holds, and logs each.
  void RemoveLeftPartials(const QList<jobs::JobRow*>& rows);
  // A list file that can't be read is renamed beside itself and the user
  // told; one that can't be renamed stays, and this run keeps no list.
  void SetAsideJobList(const QString& path, const QString& problem);
  QTimer* jobListSave_ = nullptr;
  QByteArray jobListWritten_;
  bool keepJobList_ = false;
  bool jobListWriteReported_ = false;

  // ---- src/profiles/form_profile_selectors.cpp: the profile and quality selectors ----
 public:
  // ConfigIni for the built-in positions, UserProfileIni above them.
  QString ProfileIniFor(int position) const;
  void profileBoxSelect(int index);
  void VQualityBtnSelect(int index);
  void AQualityBtnSelect(int index);
  // The job's output named after its source with the job's OutputExt, in
  // the destination folder, taken names avoided; the row shows it.
  void GiveSourceDerivedOutput(jobs::JobRow* row);
  TsaveasFrm* saveasFrm() const { return saveasFrm_; }

 private:
  void setUpProfiles();
  TsaveasFrm* saveasFrm_ = nullptr;  // made at start-up, owned as our child

  // ---- src/profiles/form_settings.cpp: Advanced Profile Settings ----
 public:
  // Shows the first selected job's profile and values, and on OK gives the
  // dialog's profile and values to every selected job.
  void settingBtnClick();
  TSettingFrm* settingFrm() const { return settingFrm_; }

 private:
  TSettingFrm* settingFrm_ = nullptr;  // made on first use, owned as our child

  // ---- src/output/form_destination.cpp: the destination field and its history ----
 public:
  void LoadDestinationHistory();
  void SaveDestinationHistory();
  // Makes the field name an existing folder, silently (UserDir at worst).
  void EnsureDestination();
  // OutputPath of the selected jobs := the field's folder + their Destination.
  void RetargetSelectedJobs();
  // The absolute folder the field's text names (relative texts under UserDir).
  QString DestinationFolder() const;
  // The output path a source named `sourceName` gets in the destination
  // folder with ext, taken names avoided by the list's mark.
  QString FreeSourceDerivedPath(const QString& sourceName, const QString& ext);
  // Waits as long as the output-name rule's tries take in the window.
  static void PauseForNameTries(int tries);
  // Whether outputs fit in the folder a destination text names without
  // their paths being cut (see output::LeavesRoomForName).
  bool DestinationHasRoom(const QString& text) const;
  // Where the probe's rejection notice and the confirmation boxes stand.
  QPoint NoticePosition() const;
  void pathdirKeyPress();  // Enter
  void pathdirKeyUp(int key);
  void pathdirExit();
  void pathdirMouseUp();
  void browseBtnClick();
  void OpenBtnClick();
  // The folders the field offers for completion.
  const output::DestinationHistory& destinationHistory() const { return destinationHistory_; }

 private:
  void setUpDestination();
  void RefuseDestination();
  output::DestinationHistory destinationHistory_;
  // The history file exists but could not be read: it is left as it is.
  bool keepDestinationFile_ = false;
  QString LastDestinationText;

  // ---- src/convert/form_batch.cpp: the batch run ----
 public:
  // Where the batch is. Converting: a job's tool runs and Timer1 watches
  // it. Closing: the program is ending, so no further job starts and no
  // after-done action runs.
  enum class BatchState { Idle, Running, Converting, Closing };
  BatchState batchState() const { return batchState_; }
  void startButtonClick();
  void Timer1Timer();
  // A press on START while it is disabled by a running batch: asks whether
  // to stop once the current file is finished (or, asked again, to go on).
  void AskStopAfterCurrent();
  bool stopsAfterCurrent() const { return stopAfterCurrent_; }
  // For the close button while a batch runs: ends the wait; the batch then
  // starts no further job and no after-done action.
  void StopBatchForClose();

 private:
  void setUpBatch();
  // The row's conversion command; a taken output name gives way to a free
  // one, shown in the row's "Destination". Empty when no free name is left.
  QString BuildEncoderCommand(jobs::JobRow* row);
  void RunJob(int index, jobs::JobRow* row);
  // The hint and a log line for a finished job whose source held less than
  // its stated length.
  void SayIfSourceEndedEarly(jobs::JobRow* row);
  void EndJob();
  void WaitUntil(const std::function<bool()>& done, int pauseMs);
  void AwaitToolExit(platform::ProcessId tool);
  // The time left of the current file and of the batch, beside the
  // percentage and in the converting row's tool tip.
  void ShowTimeLeft(jobs::JobRow* row);
  // The length of the files this batch will still convert after the
  // current one; nothing when one of them has none.
  std::optional<double> LaterJobsSeconds() const;
  // How the batch ended, in the log: converted, failed, how long it took.
  void LogBatchSummary(int converted, int failed, bool stopped);
  BatchState batchState_ = BatchState::Idle;
  convert::TimeLeftEstimator timeLeft_;
  QElapsedTimer batchClock_;
  std::int32_t batchRows_ = 0;  // the rows this batch looks at
  bool stopAfterCurrent_ = false;
  std::int32_t CurrentJobIndex = 0;
  std::int32_t JobSeconds = 0;
  platform::ProcessId EncoderProcess = 0;
  convert::ConvertOutputScanner convertScanner_;
  QEventLoop* jobWait_ = nullptr;

  // ---- src/convert/form_batch_notice.cpp: the desktop told how the batch goes ----
 private:
  // A batch begins: it will convert the rows up to batchRows_ not done yet.
  void BeginBatchTally();
  // `ended` of the batch's jobs are over and the running one is jobDone
  // (0 to 1) through; the task-bar entry shows the batch's share.
  void ShowBatchProgress(int ended, double jobDone);
  // While none of our windows is active: a notification of the outcome and
  // the window's call for attention.
  void TellBatchEnded(int converted, int failed);
  int batchJobs_ = 0;
  int batchEnded_ = 0;

  // ---- src/convert/form_after_done.cpp: what follows a finished batch ----
 private:
  // The choices of afterDoneBox, in the order of their actions.
  static QStringList AfterDoneCaptions();
  void RunAfterDoneAction(int action);

  // ---- src/preview/form_preview.cpp: the preview player ----
 public:
  void previewBtnClick();
  void pauseBtnClick();
  void stopBtnClick();
  void TrackBar1Change();
  void TrackBar1MouseDown();
  void TrackBar1MouseMove(int x);
  void TrackBar1MouseUp();
  void PreviewTick();
  // Loads a job's source without playing it.
  void LoadPreviewSource(const jobs::TStartRecord& job);
  // Forgets the source and quits any player.
  void ClearPreview();
  platform::ForeignWindowId playerWindow() const;
  platform::ProcessId playerProcess() const;
  std::int32_t playPosition() const;
  // The one-second clock of a playing preview runs.
  bool previewClockRuns() const;

 private:
  void setUpPreview();
  void StartPlayer();
  // videoNamelabel's text when no source is shown.
  void ShowNoSourceName();
  // The player in playpanel: its window, process, position and clock.
  preview::EmbeddedPlayer* player_ = nullptr;
  std::int32_t PreviewDuration = 0;
  QString PreviewDurationText;
  QString PreviewSource;

  // ---- src/preview/form_snapshot.cpp: snapshots and their folder ----
 public:
  void snapshotBtnClick();
  void shotDirButtonClick();
  const QString& snapshotDir() const { return SnapshotDir; }

 private:
  QString SnapshotDir;

  // ---- src/edits/form_edits.cpp: the per-file edits ----
 public:
  // Each opens its dialog for the current job; the job changes only on OK.
  void trimBtnClick();
  void CropBtnClick();
  void effectBtnClick();
  TtrimFrm* trimFrm() const { return trimFrm_; }
  TCropFrm* cropFrm() const { return cropFrm_; }
  TEffectFrm* effectFrm() const { return effectFrm_; }

 private:
  // Each made on first use, owned as our child.
  TtrimFrm* trimFrm_ = nullptr;
  TCropFrm* cropFrm_ = nullptr;
  TEffectFrm* effectFrm_ = nullptr;

  // ---- src/auxwin/form_aux.cpp: the log, help and about ----
 public:
  void AppendLog(const QString& text);
  void ScrollLogToEnd();
  void logBtnClick();
  void helpBtnClick();
  void aboutBtnClick();
  TlogFrm* logFrm() const { return logFrm_.get(); }
  TaboutFrm* aboutFrm() const { return aboutFrm_; }

 private:
  std::unique_ptr<TlogFrm> logFrm_;
  TaboutFrm* aboutFrm_ = nullptr;  // made on first use, owned as our child
};

}  // namespace kiru
