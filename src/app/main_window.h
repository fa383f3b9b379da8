// The main window. One class whose handlers live in the folder of their
// subsystem (src/convert holds TForm1::startButtonClick and so on); each
// subsystem declares its handlers and state in its own section below.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/tool_channels.h"
#include "app/working_folders.h"
#include "convert/convert_output.h"
#include "jobs/start_record.h"
#include "output/destination_history.h"
#include "platform/power.h"
#include "platform/processes.h"
#include "skin/image_panel.h"
#include "skin/picture_button.h"

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QTimer;

namespace kiru {

namespace platform {
struct Platform;
}
namespace jobs {
class JobListView;
class JobRow;
}  // namespace jobs

class TlogFrm;
class TaboutFrm;
class TtrimFrm;
class TCropFrm;
class TEffectFrm;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  TForm1(platform::Platform& platform, const WorkingFolders& folders, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- Controls, named as the window's description names them ----
  skin::ImagePanel* suiImagePanel1;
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
  QLabel* Label10;
  QComboBox* profileBox;
  QLabel* Label1;
  QComboBox* VQualityBtn;
  QLabel* Label2;
  QComboBox* AQualityBtn;
  skin::PictureButton* settingBtn;
  // Destination
  QLabel* Label13;
  QLineEdit* pathdir;
  skin::PictureButton* browseBtn;
  skin::PictureButton* OpenBtn;
  // Batch
  QLabel* Label14;
  QComboBox* afterDoneBox;
  QProgressBar* ProgressBar1;
  QLabel* progressEdit;
  skin::PictureButton* logBtn;
  skin::PictureButton* startButton;
  QTimer* Timer1;
  // Preview
  skin::ImagePanel* playpanel;
  QLabel* videoNamelabel;
  QLabel* pretimeLabel;
  QLabel* moveEdit;
  QSlider* TrackBar1;
  skin::PictureButton* previewBtn;
  skin::PictureButton* pauseBtn;
  skin::PictureButton* stopBtn;
  skin::PictureButton* snapshotBtn;
  skin::PictureButton* shotDirButton;

  // ---- Services and folders ----
  platform::Platform& platform() const { return platform_; }
  const WorkingFolders& folders() const { return folders_; }
  const ToolChannels& toolChannels() const { return toolChannels_; }

  // ---- Frame (src/app) ----
  void minBtnClick();
  void closeBtnClick();

  // ---- Job list (src/jobs) ----
  // The first selected job for the single-job dialogs; a one-row list
  // without a selection gets its row selected. nullptr after showing
  // `message` when there is no such job.
  jobs::JobRow* CurrentJob(const QString& message = jobs::NoJobSelectedMessage);
  // Every selected job in list order, with the same one-row rule; silent.
  QList<jobs::JobRow*> SelectedJobs();

  // ---- Adding sources (src/jobs/adding*) ----
  void addButtonClick();
  // Probes one file with the encoder tool and, when it is accepted, appends
  // its row and job; profileIni holds the profile shown in profileBox.
  void AddSource(const QString& file, const QString& profileIni);
  // Files and folders dropped on the list or its panel, in drop order.
  void AddDroppedFiles(const QStringList& paths);
  // Where the probe's rejection notice and the confirmation boxes stand.
  QPoint NoticePosition() const;

  // ---- List editing (src/jobs) ----

  // ---- Profiles (src/profiles) ----
  // ConfigIni for the built-in positions, UserProfileIni above them.
  QString ProfileIniFor(int position) const;
  void profileBoxSelect(int index);
  void VQualityBtnSelect(int index);
  void AQualityBtnSelect(int index);

  // ---- Destination (src/output) ----
  void LoadDestinationHistory();
  void SaveDestinationHistory();
  // Makes the field name an existing folder, silently (UserDir at worst).
  void EnsureDestination();
  // OutputPath of the selected jobs := the field's folder + their Destination.
  void RetargetSelectedJobs();
  // The absolute folder the field's text names (relative texts under UserDir).
  QString DestinationFolder() const;
  void pathdirKeyPress();  // Enter
  void pathdirKeyUp(int key);
  void pathdirExit();
  void pathdirMouseUp();
  void browseBtnClick();
  void OpenBtnClick();
  output::DestinationHistory DestinationHistory;
  QString LastDestinationText;

  // ---- Batch (src/convert) ----
  void startButtonClick();
  void Timer1Timer();
  void EndJob();
  // The row's conversion command; a taken output name gives way to a free
  // one, shown in the row's "Destination". Empty when no free name is left.
  QString BuildEncoderCommand(jobs::JobRow* row);
  // For the close button while a batch runs: ends the wait; the batch then
  // starts no further job and no after-done action.
  void StopBatchForClose();
  bool JobDone = true;
  bool BatchClosing = false;
  std::int32_t CurrentJobIndex = 0;
  std::int32_t JobSeconds = 0;
  platform::ProcessId EncoderProcess = 0;

 private:
  void RunJob(int index, jobs::JobRow* row);
  void WaitUntil(const std::function<bool()>& done, int pauseMs);
  void AwaitToolExit(platform::ProcessId tool);
  void RunAfterDoneAction(int action);
  // Hibernate or stand by; refusal is shown when the system says no.
  void RequestSleep(bool (platform::Power::*request)(), const QString& refusal);
  convert::ConvertOutputScanner convertScanner_;
  QEventLoop* jobWait_ = nullptr;
  bool batchRunning_ = false;

 public:
  // ---- Preview (src/preview) ----

  // ---- Per-file edits (src/edits/form_edits.cpp) ----
  // Each opens its dialog for the current job; the job changes only on OK.
  void trimBtnClick();
  TtrimFrm* trimFrm() const { return trimFrm_; }
  void CropBtnClick();
  void effectBtnClick();
  TCropFrm* cropFrm() const { return cropFrm_; }
  TEffectFrm* effectFrm() const { return effectFrm_; }

  // ---- Auxiliary windows (src/auxwin) ----
  void AppendLog(const QString& text);
  void ScrollLogToEnd();
  void logBtnClick();
  void helpBtnClick();
  void aboutBtnClick();
  TlogFrm* logFrm() const { return logFrm_.get(); }
  TaboutFrm* aboutFrm() const { return aboutFrm_; }

 private:
  void createFrame();
  void createToolButtons();
  void createJobList();
  void createSettings();
  void createBatchControls();
  void createPreview();
  void shapeWindow();
  // Connects each control's signals to its handler; every subsystem has its
  // block in main_window.cpp.
  void connectHandlers();
  void setUpAdding();
  void setUpProfiles();
  void setUpDestination();
  void RefuseDestination();

  platform::Platform& platform_;
  WorkingFolders folders_;
  ToolChannels toolChannels_;
  std::unique_ptr<TlogFrm> logFrm_;
  TaboutFrm* aboutFrm_ = nullptr;  // made on first use, owned as our child
  TtrimFrm* trimFrm_ = nullptr;    // the same
  TCropFrm* cropFrm_ = nullptr;    // the same
  TEffectFrm* effectFrm_ = nullptr;
};

}  // namespace kiru
