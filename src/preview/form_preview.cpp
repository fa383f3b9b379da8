// The preview of the main window: the player tool started at a second inside
// `playpanel`, driven by the keys P and Q, and our own one-second clock that
// decides where it is and when the source has ended.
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
#include "preview/embedded_player.h"
#include "preview/player_start.h"
#include "preview/preview_text.h"

namespace kiru {

namespace {

// The position text used when nothing is loaded, since no duration text is available then.
const QString NoPosition = QStringLiteral("00:00:00 / 00:00:00");

}  // namespace

// Must run before any other preview method, because every one of them dereferences player_; the
// player's tick is what drives PreviewTick and with it the slider and the position label.
void TForm1::setUpPreview() {
  player_ = new preview::EmbeddedPlayer(platform(), toolChannels().PlayerLaunch, *playpanel, preview::MainPreviewLooks,
                                        false, this);
  player_->clock()->setObjectName(QStringLiteral("PreviewTimer"));
  connect(player_, &preview::EmbeddedPlayer::ticked, this, &TForm1::PreviewTick);
  connect(previewBtn, &QAbstractButton::clicked, this, &TForm1::previewBtnClick);
  connect(pauseBtn, &QAbstractButton::clicked, this, &TForm1::pauseBtnClick);
  connect(stopBtn, &QAbstractButton::clicked, this, &TForm1::stopBtnClick);
  connect(snapshotBtn, &QAbstractButton::clicked, this, &TForm1::snapshotBtnClick);
  connect(shotDirButton, &QAbstractButton::clicked, this, &TForm1::shotDirButtonClick);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
  connect(TrackBar1, &skin::TrackBar::mousePressed, this, &TForm1::TrackBar1MouseDown);
  connect(TrackBar1, &skin::TrackBar::mouseMoved, this, &TForm1::TrackBar1MouseMove);
  connect(TrackBar1, &skin::TrackBar::mouseReleased, this, &TForm1::TrackBar1MouseUp);
  // Playback begins stopped, so only the play button shows; ShowPlayOrPause swaps the two buttons
  // from then on.
  pauseBtn->hide();
}

platform::ForeignWindowId TForm1::playerWindow() const { return player_->window(); }

platform::ProcessId TForm1::playerProcess() const { return player_->process(); }

std::int32_t TForm1::playPosition() const { return player_->position(); }

bool TForm1::previewClockRuns() const { return player_->clockRuns(); }

// The slider's range becomes 0 to the duration in seconds, so a slider value is a second of the
// source: a 600-second source gives 0..600.
void TForm1::LoadPreviewSource(const jobs::TStartRecord& job) {
  PreviewDuration = TimeTextToSeconds(job.SourceDuration);
  PreviewDurationText = job.SourceDuration;
  PreviewSource = job.SourcePath;
  // The label shows a shortened file name, while the tooltip keeps the full path.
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

// Returns to the no-source state: nothing can be played or stopped until a source is loaded again.
void TForm1::ClearPreview() {
  PreviewSource.clear();
  PreviewDuration = 0;
  ShowNoSourceName();
  TrackBar1->setValue(0);
  TrackBar1->setEnabled(false);
  pretimeLabel->setText(NoPosition);
  preview::ShowPlayOrPause(*previewBtn, *pauseBtn, false);
  previewBtn->setEnabled(false);
  stopBtn->setEnabled(false);
  player_->quit();
}

// A player that still has a window is only resumed; without one, a new player is started at the
// slider's second.
void TForm1::previewBtnClick() {
  if (player_->window()) {
    player_->resume();
    preview::ShowPlayOrPause(*previewBtn, *pauseBtn, true);
    return;
  }
  StartPlayer();
}

// Plays the first selected job, choosing the only row when none is selected; a failed start leaves
// the buttons as they were.
void TForm1::StartPlayer() {
  listview->selectOnlyRowIfNoneSelected();
  jobs::JobRow* row = listview->firstSelectedRow();
  if (!row) {
    platform().dialogs.message(ApplicationTitle, jobs::NoJobSelectedMessage);
    return;
  }
  HideListEditor();
  TrackBar1->setEnabled(true);
  // This resets the slider's range, and QSlider clamps its value into the new range, so the start
  // second read below lies within 0..duration.
  LoadPreviewSource(row->record);
  // A failed start stays silent as a box, but the log says why.
  switch (player_->start(TrackBar1->value(), PreviewSource)) {
    case preview::EmbeddedPlayer::Start::NotStarted:
      AppendLog(QStringLiteral("Preview: the player tool could not be started.\r\n"));
      return;
    case preview::EmbeddedPlayer::Start::NoWindow:
      AppendLog(QStringLiteral("Preview: the player showed no window; it was ended.\r\n"));
      return;
    case preview::EmbeddedPlayer::Start::Playing:
      break;
  }
  preview::ShowPlayOrPause(*previewBtn, *pauseBtn, true);
  stopBtn->setEnabled(true);
}

// The position comes from this clock, one second per tick, not from the player. With a duration of
// 60, position 59 becomes 60 and is shown; on the next tick, 61 ends playback and puts the slider
// back to 0.
void TForm1::PreviewTick() {
  const std::int32_t second = player_->position() + 1;
  player_->setPosition(second);
  if (second <= PreviewDuration) {
    TrackBar1->setValue(second);
    pretimeLabel->setText(preview::PositionText(second, PreviewDurationText));
    return;
  }
  // The end has passed: the player quits by itself on Q.
  player_->quit();
  preview::ShowPlayOrPause(*previewBtn, *pauseBtn, false);
  stopBtn->setEnabled(false);
  TrackBar1->setValue(0);
  pretimeLabel->setText(preview::PositionText(0, PreviewDurationText));
}

// The player's window stays, so the next play click resumes rather than restarts.
void TForm1::pauseBtnClick() {
  player_->pause();
  preview::ShowPlayOrPause(*previewBtn, *pauseBtn, false);
}

// The position is reset as well, so the next start and its ticks count from 0.
void TForm1::stopBtnClick() {
  TrackBar1->setValue(0);
  player_->quit();
  player_->setPosition(0);
  preview::ShowPlayOrPause(*previewBtn, *pauseBtn, false);
  stopBtn->setEnabled(false);
  if (!listview->firstSelectedRow()) ShowNoSourceName();
}

// This runs for every slider change, from the clock as well as from a drag.
void TForm1::TrackBar1Change() {
  pretimeLabel->setText(preview::PositionText(TrackBar1->value(), PreviewDurationText));
  pretimeLabel->adjustSize();
}

void TForm1::TrackBar1MouseDown() { moveEdit->show(); }

// x is in the slider's coordinates, and the edit sits 16 pixels to its left: a slider at 100 and a
// cursor at 50 put the edit at 134.
void TForm1::TrackBar1MouseMove(int x) {
  moveEdit->move(TrackBar1->x() + x - 16, moveEdit->y());
  moveEdit->setText(SecondsToTimeText(TrackBar1->value()));
}

void TForm1::TrackBar1MouseUp() {
  // The old player is ended when the new one starts.
  player_->forget();
  // A start reads the slider's value, so letting go plays from the second that was dragged to.
  previewBtnClick();
  moveEdit->hide();
  // When a start ran, LoadPreviewSource set the label to second 0; this puts the slider's second
  // back.
  TrackBar1Change();
}

}  // namespace kiru
