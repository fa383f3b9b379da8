// The preview of the main window: the player tool started at a second, its
// window adopted into `playpanel`, driven by the keys P and Q, and our own
// one-second clock that decides where it is and when the source has ended.
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "app/time_text.h"
#include "app/tool_command.h"
#include "jobs/job_list.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "preview/player_start.h"
#include "preview/preview_text.h"
#include "tools/tool_contract.h"

namespace kiru {

namespace {

const QString NoPosition = QStringLiteral("00:00:00 / 00:00:00");

}  // namespace

void TForm1::setUpPreview() {
  PreviewTimer = new QTimer(this);
  PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
  PreviewTimer->setInterval(1000);
  PreviewTimer->setTimerType(Qt::PreciseTimer);
  connect(PreviewTimer, &QTimer::timeout, this, &TForm1::PreviewTick);
  connect(previewBtn, &QAbstractButton::clicked, this, &TForm1::previewBtnClick);
  connect(pauseBtn, &QAbstractButton::clicked, this, &TForm1::pauseBtnClick);
  connect(stopBtn, &QAbstractButton::clicked, this, &TForm1::stopBtnClick);
  connect(snapshotBtn, &QAbstractButton::clicked, this, &TForm1::snapshotBtnClick);
  connect(shotDirButton, &QAbstractButton::clicked, this, &TForm1::shotDirButtonClick);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
  connect(TrackBar1, &skin::TrackBar::mousePressed, this, &TForm1::TrackBar1MouseDown);
  connect(TrackBar1, &skin::TrackBar::mouseMoved, this, &TForm1::TrackBar1MouseMove);
  connect(TrackBar1, &skin::TrackBar::mouseReleased, this, &TForm1::TrackBar1MouseUp);
  pauseBtn->hide();
}

void TForm1::ShowPlayerButtons(bool playing) {
  previewBtn->setVisible(!playing);
  previewBtn->setEnabled(!playing);
  pauseBtn->setVisible(playing);
  pauseBtn->setEnabled(playing);
}

void TForm1::SendPlayerKey(int key) {
  if (PlayerWnd) platform().foreignWindows.sendKey(PlayerWnd, key);
}

void TForm1::EndPlayers() {
  PreviewTimer->stop();
  platform().processes.endStarted(ToolFileName(tools::PlayerName));
}

void TForm1::ForgetPlayer() {
  PlayerWnd = 0;
  PlayerProcess = 0;
}

void TForm1::LoadPreviewSource(const jobs::TStartRecord& job) {
  PreviewDuration = TimeTextToSeconds(job.SourceDuration);
  PreviewDurationText = job.SourceDuration;
  PreviewSource = job.SourcePath;
  videoNamelabel->setText(preview::ShortenName(output::FileNamePart(PreviewSource)));
  videoNamelabel->setToolTip(PreviewSource);
  videoNamelabel->adjustSize();
  pretimeLabel->setText(preview::PositionText(0, PreviewDurationText));
  pretimeLabel->adjustSize();
  TrackBar1->setRange(0, PreviewDuration);
  TrackBar1->setEnabled(true);
  previewBtn->setEnabled(true);
}

void TForm1::ShowNoSourceName() {
  videoNamelabel->setText(QStringLiteral("Preview the source file"));
  videoNamelabel->setToolTip(QString());
  videoNamelabel->adjustSize();
}

void TForm1::ClearPreview() {
  PreviewSource.clear();
  PreviewDuration = 0;
  ShowNoSourceName();
  TrackBar1->setValue(0);
  TrackBar1->setEnabled(false);
  pretimeLabel->setText(NoPosition);
  ShowPlayerButtons(false);
  previewBtn->setEnabled(false);
  stopBtn->setEnabled(false);
  if (PlayerWnd) {
    SendPlayerKey(tools::PlayerQuitKey);
    ForgetPlayer();
    PreviewTimer->stop();
  }
}

bool TForm1::previewClockRuns() const { return PreviewTimer->isActive(); }

void TForm1::previewBtnClick() {
  if (PlayerWnd) {
    PreviewTimer->start();
    SendPlayerKey(tools::PlayerPauseKey);
    ShowPlayerButtons(true);
    return;
  }
  StartPlayer();
}

void TForm1::StartPlayer() {
  listview->selectOnlyRowIfNoneSelected();
  jobs::JobRow* row = listview->firstSelectedRow();
  if (!row) {
    platform().dialogs.message(ApplicationTitle, jobs::NoJobSelectedMessage);
    return;
  }
  HideListEditor();
  TrackBar1->setEnabled(true);
  LoadPreviewSource(row->record);
  const int second = TrackBar1->value();
  PlayPosition = second;
  // Only the window of the process just started: another program's window
  // titled "Preview" is none of ours.
  const preview::PlayerRun run =
      preview::StartPlayer(platform().processes, platform().foreignWindows, toolChannels().PlayerLaunch,
                           preview::PlayerCommandLine(second, PreviewSource), preview::MainPreviewLooks);
  // A failed start stays silent as a box, but the log says why.
  if (!run.process) {
    AppendLog(QStringLiteral("Preview: the player tool could not be started.\r\n"));
    return;
  }
  if (!run.window) {
    AppendLog(QStringLiteral("Preview: the player showed no window; it was ended.\r\n"));
    return;
  }
  PlayerProcess = run.process;
  PlayerWnd = run.window;
  if (!platform().foreignWindows.adopt(PlayerWnd, *playpanel)) {
    AppendLog(QStringLiteral("Preview: the player window could not be placed in the preview panel.\r\n"));
    SendPlayerKey(tools::PlayerQuitKey);
    ForgetPlayer();
    return;
  }
  PreviewTimer->start();
  ShowPlayerButtons(true);
  stopBtn->setEnabled(true);
}

void TForm1::PreviewTick() {
  ++PlayPosition;
  if (PlayPosition <= PreviewDuration) {
    TrackBar1->setValue(PlayPosition);
    pretimeLabel->setText(preview::PositionText(PlayPosition, PreviewDurationText));
    return;
  }
  // The end has passed: the player quits by itself on Q.
  SendPlayerKey(tools::PlayerQuitKey);
  PreviewTimer->stop();
  ForgetPlayer();
  ShowPlayerButtons(false);
  stopBtn->setEnabled(false);
  TrackBar1->setValue(0);
  pretimeLabel->setText(preview::PositionText(0, PreviewDurationText));
}

void TForm1::pauseBtnClick() {
  SendPlayerKey(tools::PlayerPauseKey);
  ShowPlayerButtons(false);
  PreviewTimer->stop();
}

void TForm1::stopBtnClick() {
  PreviewTimer->stop();
  TrackBar1->setValue(0);
  PlayPosition = 0;
  SendPlayerKey(tools::PlayerQuitKey);
  ForgetPlayer();
  ShowPlayerButtons(false);
  stopBtn->setEnabled(false);
  if (!listview->firstSelectedRow()) ShowNoSourceName();
}

void TForm1::TrackBar1Change() {
  pretimeLabel->setText(preview::PositionText(TrackBar1->value(), PreviewDurationText));
  pretimeLabel->adjustSize();
}

void TForm1::TrackBar1MouseDown() { moveEdit->show(); }

void TForm1::TrackBar1MouseMove(int x) {
  moveEdit->move(TrackBar1->x() + x - 16, moveEdit->y());
  moveEdit->setText(SecondsToTimeText(TrackBar1->value()));
}

void TForm1::TrackBar1MouseUp() {
  PreviewTimer->stop();
  // The old player is ended when the new one starts.
  ForgetPlayer();
  previewBtnClick();
  moveEdit->hide();
  TrackBar1Change();
}

}  // namespace kiru
