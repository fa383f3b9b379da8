// The borderless window's own frame (move, minimise, close), the end of the
// run, and the guards that keep the system from sleeping or powering off in
// the middle of a conversion.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSessionManager>
#include <QTimer>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "app/tool_command.h"
#include "auxwin/log_window.h"
#include "jobs/job_list.h"
#include "platform/instance_window.h"
#include "platform/platform.h"
#include "platform/window_move.h"
#include "preview/embedded_player.h"
#include "tools/tool_contract.h"

namespace kiru {

namespace {

const QString CloseWhileConvertingText = QStringLiteral(
    "The current conversion will fail if you exit KIRU dEdo Video Converter now.\r\n\r\nDo you want to continue?");
const QString RunningText = ProductLine + QStringLiteral(" is running!");
const QString NoSleepText = QStringLiteral("NO Hiberate or Standby!");
const QString NoShutdownText = QStringLiteral("NO Turning off!");
const QString SystemMessageCaption = QStringLiteral("System Message");
// What desktops show beside the program's name when a lock holds them back.
const QString SleepDelayReason = QStringLiteral("Stopping the preview before sleep");

}  // namespace

// Where the window manager does not move windows for us, the window follows
// the mouse from the press on the background until the button is released.
class FrameFollowMouse : public QObject {
 public:
  FrameFollowMouse(QWidget* window, QWidget* background) : QObject(background), window_(window) {
    background->installEventFilter(this);
  }
  void start(QPointF pressedAt) {
    following_ = true;
    offset_ = pressedAt - QPointF(window_->pos());
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!following_) return false;
    if (event->type() == QEvent::MouseMove) {
      window_->move((static_cast<QMouseEvent*>(event)->globalPosition() - offset_).toPoint());
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) following_ = false;
    return false;
  }

 private:
  QWidget* window_;
  bool following_ = false;
  QPointF offset_;
};

void TForm1::setUpFrame() {
  followMouse_ = new FrameFollowMouse(this, suiImagePanel1);
  connect(suiImagePanel1, &skin::ImagePanel::mouseDown, this,
          [this](Qt::MouseButton, QPoint at) { suiImagePanel1MouseDown(suiImagePanel1->mapToGlobal(at)); });
  connect(minBtn, &QAbstractButton::clicked, this, &TForm1::minBtnClick);
  connect(closeBtn, &QAbstractButton::clicked, this, &TForm1::closeBtnClick);

  platform().power.setSleepListener([this](bool goingToSleep) {
    // Not inside the bus's dispatch: the handler may show a box.
    QTimer::singleShot(0, this, [this, goingToSleep] { PrepareForSleep(goingToSleep); });
  });
  // Log-off and shutdown: the session manager asks every program first.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    bool interacting = false;
    const bool allowed = EndSessionGuard([&] { return interacting = manager.allowsInteraction(); });
    if (!allowed)
      manager.cancel();
    else if (interacting)
      manager.release();
  });
  UpdateSystemGuards();
}

void TForm1::suiImagePanel1MouseDown(QPoint pressedAt) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  // The window manager moves the window with the mouse, from the press.
  if (platform::startSystemMove(*this, pressedAt)) return;
  followMouse_->start(pressedAt);
}

void TForm1::minBtnClick() { showMinimized(); }

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // The program is minimised, not only its main window: an open log window
  // leaves the screen with it and comes back when it is restored.
  TlogFrm* log = logFrm();
  if (isMinimized()) {
    if (log && log->isVisible()) {
      log->hide();
      logAwayWhileMinimised_ = true;
    }
  } else if (logAwayWhileMinimised_) {
    logAwayWhileMinimised_ = false;
    if (log) log->show();
  }
}

void TForm1::closeBtnClick() {
  platform::Processes& processes = platform().processes;
  // A tool that has reported its end may still be writing the file's last part.
  const bool toolRuns = batchState_ == BatchState::Converting || IsConverting();
  if (toolRuns) {
    const platform::DialogButton answer =
        platform().dialogs.confirm(QStringLiteral("Confirm"), CloseWhileConvertingText,
                                   platform::DialogButton::Yes | platform::DialogButton::No, NoticePosition());
    if (answer != platform::DialogButton::Yes) return;
  }
  // The history goes first: nothing that follows may lose it.
  SaveHistoryForExit();
  // No further job and no after-done action may start as the program ends.
  StopBatchForClose();
  player_->quit();
  // Only the tools this window started: a user's own runs of them go on. The
  // batch has been told to stop first, so ending the encoder starts no next job.
  processes.endStarted(ToolFileName(tools::EncoderName));
  processes.endStarted(ToolFileName(tools::PlayerName));
  platform().power.releaseLock(platform::PowerLock::SleepAndShutdown);
  closing_ = true;
  QCoreApplication::quit();
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The window manager's close (a key, a task bar menu) is the close button's.
  if (event->spontaneous() && !closing_) {
    event->ignore();
    closeBtnClick();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  SaveHistoryForExit();
  CloseJobListFile();
  // Before the preview panel goes: its player ends with us, not because its
  // window went.
  player_->end();
  platform().processes.endStarted(ToolFileName(tools::EncoderName));
  platform().power.setSleepListener({});
  platform().power.releaseLock(platform::PowerLock::SleepAndShutdown);
  platform().power.releaseLock(platform::PowerLock::SleepDelay);
}

void TForm1::SaveHistoryForExit() {
  // Saving discards the history, so a second save would write it empty.
  if (historySaved_) return;
  historySaved_ = true;
  SaveDestinationHistory();
}

bool TForm1::IsConverting() const { return !startButton->isEnabledTo(this) && listview->count() > 0; }

void TForm1::UpdateSystemGuards() {
  platform::Power& power = platform().power;
  if (IsConverting() && !destroyed_) {
    power.takeLock(platform::PowerLock::SleepAndShutdown, ApplicationTitle,
                   RunningText + u' ' + NoSleepText + u' ' + NoShutdownText);
    // Refused outright now; a delay would only hold a forced sleep back.
    power.releaseLock(platform::PowerLock::SleepDelay);
  } else {
    power.releaseLock(platform::PowerLock::SleepAndShutdown);
    if (!destroyed_ && !asleep_) power.takeLock(platform::PowerLock::SleepDelay, ApplicationTitle, SleepDelayReason);
  }
}

void TForm1::PrepareForSleep(bool goingToSleep) {
  asleep_ = goingToSleep;
  if (goingToSleep) {
    PowerBroadcastGuard();
    // The system waits for this before it sleeps.
    platform().power.releaseLock(platform::PowerLock::SleepDelay);
  } else {
    UpdateSystemGuards();
  }
}

bool TForm1::PowerBroadcastGuard() {
  if (!IsConverting()) {
    stopBtn->click();
    return true;
  }
  platform::restoreAndRaise(*this);
  platform().dialogs.message(SystemMessageCaption, RunningText + QStringLiteral("\r\n\r\n") + NoSleepText,
                             platform::DialogIcon::Warning);
  return false;
}

bool TForm1::EndSessionGuard(const std::function<bool()>& mayInteract) {
  if (!IsConverting()) {
    stopBtn->click();
    return true;
  }
  if (mayInteract()) {
    platform().dialogs.message(SystemMessageCaption, RunningText + QStringLiteral("\r\n\r\n") + NoShutdownText,
                               platform::DialogIcon::Warning);
  }
  return false;
}

}  // namespace kiru
