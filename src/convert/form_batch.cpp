// The Start button's batch: every job of the list that is not done yet,
// one after another, each watched by Timer1 until the encoder says it
// finished or failed.
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <vector>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "app/process_helpers.h"
#include "app/time_text.h"
#include "app/tool_command.h"
#include "convert/encoder_command.h"
#include "jobs/job_list.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "skin/picture_button.h"

namespace kiru {

namespace {

// How long a tool that has reported its end may take to exit before the
// batch goes on without it.
constexpr int ToolExitGraceMs = 10000;
constexpr int WaitPauseMs = 100;

// Hints of a failed row where the tool gave no failure line of its own.
const QString ToolEndedHint = QStringLiteral("The encoder ended before the file was finished.");
const QString NoFreeNameHint = QStringLiteral("No free output name is left in the destination folder.");
// The progress line's own percentage; the time left follows it.
const QString PercentFormat = QStringLiteral("%p%");
const QString StopAfterCurrentText = QStringLiteral(
    "Stop after the current file?\r\n\r\nIt is finished first; the files after it stay ready, and START goes on "
    "with them later.");
const QString GoOnAfterCurrentText =
    QStringLiteral("The batch stops after the current file.\r\n\r\nGo on with the rest of the list after it instead?");

// START is disabled while a batch runs, so a press on it reaches no
// handler of its own: it is where a user who wants the batch to end looks.
class PressWhileDisabled : public QObject {
 public:
  PressWhileDisabled(QWidget* button, std::function<void()> onPress)
      : QObject(button), button_(button), onPress_(std::move(onPress)) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || button_->isEnabled()) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    // Not inside the press's own delivery: the answer is a modal box.
    QTimer::singleShot(0, button_, onPress_);
    return true;
  }

 private:
  QWidget* button_;
  std::function<void()> onPress_;
};

}  // namespace

QString TForm1::BuildEncoderCommand(jobs::JobRow* row) {
  platform::FileSystem& fs = platform().fileSystem;
  const convert::EncoderCommand command = convert::EncoderCommandFor(
      row->record, [&fs](const QString& path) { return fs.fileExists(path) || fs.folderExists(path); });
  PauseForNameTries(command.renames);
  if (command.renames > 0) {
    row->setText(jobs::ColDestination, output::FileNamePart(row->record.OutputPath));
  }
  return command.text;
}

void TForm1::setUpBatch() {
  connect(startButton, &QAbstractButton::clicked, this, &TForm1::startButtonClick);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  new PressWhileDisabled(startButton, [this] { AskStopAfterCurrent(); });
}

void TForm1::AskStopAfterCurrent() {
  if (batchState_ != BatchState::Running && batchState_ != BatchState::Converting) return;
  if (platform().dialogs.confirm(ApplicationTitle, stopAfterCurrent_ ? GoOnAfterCurrentText : StopAfterCurrentText,
                                 platform::DialogButton::Yes | platform::DialogButton::No,
                                 NoticePosition()) != platform::DialogButton::Yes) {
    return;
  }
  stopAfterCurrent_ = !stopAfterCurrent_;
  if (batchState_ == BatchState::Converting) ShowTimeLeft(listview->row(CurrentJobIndex));
}

void TForm1::startButtonClick() {
  if (batchState_ != BatchState::Idle) {
    return;
  }
  batchState_ = BatchState::Running;
  ProgressBar1->setTextVisible(true);
  for (skin::PictureButton* button : {delBtn, mUpBtn, mDownBtn, clearBtn}) {
    button->setEnabled(false);
  }
  progressEdit->hide();

  batchClock_.start();
  timeLeft_.startBatch();
  // Rows added while the batch runs lie beyond this count.
  batchRows_ = listview->count();
  int converted = 0;
  int failed = 0;
  stopAfterCurrent_ = false;
  bool stopped = false;  // with files left to convert
  BeginBatchTally();
  for (int i = 0; i < batchRows_ && batchState_ != BatchState::Closing; ++i) {
    jobs::JobRow* row = listview->row(i);
    if (!row || row->status() == jobs::StatusDone) continue;
    if (stopAfterCurrent_) {
      stopped = true;
      break;
    }
    RunJob(i, row);
    if (batchState_ == BatchState::Closing) break;
    const jobs::JobRow* ended = listview->row(i);
    ++(ended && ended->status() == jobs::StatusDone ? converted : failed);
    ShowBatchProgress(converted + failed, 0);
  }
  const bool closing = batchState_ == BatchState::Closing;
  batchState_ = BatchState::Idle;
  stopAfterCurrent_ = false;
  if (closing) {
    return;  // the program is ending: no after-done action either
  }
  LogBatchSummary(converted, failed, stopped);

  startButton->loadPicture(skin::ButtonState::Disabled, folders().appDir + "/skin/" + skin::StartIdleFile);
  for (skin::PictureButton* button : {delBtn, mUpBtn, mDownBtn, clearBtn}) {
    button->setEnabled(true);
  }
  progressEdit->show();
  ProgressBar1->setTextVisible(false);
  TellBatchEnded(converted, failed);
  // A batch the user stopped is not done: nothing powers the computer off
  // or opens a folder on its behalf.
  if (!stopped) RunAfterDoneAction(afterDoneBox->currentIndex());
}

void TForm1::RunJob(int index, jobs::JobRow* row) {
  batchState_ = BatchState::Converting;
  CurrentJobIndex = index;
  const QString command = BuildEncoderCommand(row);
  if (command.isEmpty()) {
    // No free output name fits the destination: never overwrite.
    row->setStatus(jobs::StatusFailed);
    row->setHint(NoFreeNameHint);
    batchState_ = BatchState::Running;
    return;
  }
  row->setHint(QString());
  const QString partial = EncoderPartialPath(row->record.OutputPath);
  convertScanner_.Reset();
  platform::Processes& processes = platform().processes;
  const platform::ProcessId tool = processes.start(command, toolChannels().ConvertLaunch);
  EncoderProcess = tool;
  if (tool == 0) {
    // Passed over silently, its status kept. Nothing runs, so nothing is
    // left to wait for or to confirm at the close button.
    batchState_ = BatchState::Running;
    return;
  }
  Timer1->start();
  startButton->loadPicture(skin::ButtonState::Disabled, folders().appDir + "/skin/" + skin::StartConvertingFile);
  startButton->setEnabled(false);
  UpdateSystemGuards();
  JobSeconds = TimeTextToSeconds(row->record.ClipLength);
  timeLeft_.startJob(JobSeconds, batchClock_.elapsed());
  ProgressBar1->show();
  ProgressBar1->setMaximum(std::max(JobSeconds, 1));
  ProgressBar1->setValue(0);
  row->setStatus(jobs::StatusStarted);
  logBtn->show();

  WaitUntil([this] { return batchState_ != BatchState::Converting; }, WaitPauseMs);
  if (batchState_ == BatchState::Converting) {
    batchState_ = BatchState::Closing;  // the application is quitting under the wait
    return;
  }
  if (batchState_ != BatchState::Closing) {
    AwaitToolExit(tool);
  }
  if (const jobs::JobRow* ended = listview->row(index); !ended || ended->status() != jobs::StatusDone) {
    // A run killed outright had no chance to remove its partial file; one
    // that a process still holds is not ours to take.
    platform().fileSystem.removeUnheldFile(partial);
  }
  // Only now is nothing converting: a close or a shutdown asked while the
  // tool was still finishing its file counts as during the conversion.
  startButton->setEnabled(true);
  UpdateSystemGuards();
}

void TForm1::WaitUntil(const std::function<bool()>& done, int pauseMs) {
  QEventLoop loop;
  QTimer pause;
  pause.setInterval(pauseMs);
  QObject::connect(&pause, &QTimer::timeout, &loop, [&] {
    if (done()) {
      loop.quit();
    }
  });
  QEventLoop* outer = jobWait_;
  jobWait_ = &loop;
  pause.start();
  if (!done()) {
    loop.exec();
  }
  jobWait_ = outer;
}

void TForm1::AwaitToolExit(platform::ProcessId tool) {
  // What the tool writes after its last word belongs to the log, not to
  // the next job's progress; and an after-done power-off must not cut the
  // tool off while it closes its output file.
  platform::Processes& processes = platform().processes;
  QElapsedTimer waited;
  waited.start();
  WaitUntil(
      [&] {
        return batchState_ == BatchState::Closing || !processes.isRunning(tool) || waited.elapsed() > ToolExitGraceMs;
      },
      10);
  if (const QString rest = ReadPipeText(processes, toolChannels().ConvertOutputPipe.readEnd); !rest.isEmpty()) {
    AppendLog(rest);
    ScrollLogToEnd();
  }
}

void TForm1::Timer1Timer() {
  if (batchState_ != BatchState::Converting) {
    return;
  }
  platform::Processes& processes = platform().processes;
  // Asked before reading: everything an ended tool wrote is then in the pipe.
  const bool toolEnded = EncoderProcess == 0 || !processes.isRunning(EncoderProcess);
  const QString text = ReadPipeText(processes, toolChannels().ConvertOutputPipe.readEnd);
  convert::OutputReading reading;
  if (!text.isEmpty()) {
    AppendLog(text);
    ScrollLogToEnd();
    reading = convertScanner_.Feed(text);
    if (reading.lastSeconds) timeLeft_.feed(*reading.lastSeconds, batchClock_.elapsed());
  }
  jobs::JobRow* row = listview->row(CurrentJobIndex);
  if (reading.seconds) {
    ProgressBar1->setValue(static_cast<int>(std::min<int64_t>(*reading.seconds, ProgressBar1->maximum())));
    if (row) {
      row->setStatus(convert::PercentText(*reading.seconds, JobSeconds));
    }
    ShowBatchProgress(batchEnded_, double(*reading.seconds) / std::max(JobSeconds, 1));
  }
  if (reading.end == convert::JobEnd::Success) {
    if (row) {
      row->setStatus(jobs::StatusDone);
      row->setHint(QString());
      SayIfSourceEndedEarly(row);
    }
    EndJob();
  } else if (reading.end == convert::JobEnd::Failure || toolEnded) {
    // A tool that ended without its summary failed too (a crash), so the
    // batch never waits for ever.
    EndJob();
    if (row) {
      row->setStatus(jobs::StatusFailed);
      row->setHint(reading.failureLine.isEmpty() ? ToolEndedHint : reading.failureLine);
    }
  } else {
    ShowTimeLeft(row);
  }
}

std::optional<double> TForm1::LaterJobsSeconds() const {
  std::vector<convert::QueuedFile> rows;
  for (int i = 0; i < listview->count(); ++i) {
    const jobs::JobRow* row = listview->row(i);
    // A row that is gone has nothing left to convert either.
    rows.push_back(row ? convert::QueuedFile{row->status() == jobs::StatusDone,
                                             static_cast<double>(TimeTextToSeconds(row->record.ClipLength))}
                       : convert::QueuedFile{true, 0});
  }
  return convert::LaterFilesSeconds(rows, CurrentJobIndex, batchRows_, stopAfterCurrent_);
}

void TForm1::ShowTimeLeft(jobs::JobRow* row) {
  const std::optional<double> later = LaterJobsSeconds();
  const convert::TimeLeftEstimator::Estimate estimate = timeLeft_.estimate(batchClock_.elapsed(), later);
  QStringList line = {PercentFormat};
  if (const QString left = convert::ProgressLineTimeLeft(estimate, later); !left.isEmpty()) line << left;
  if (stopAfterCurrent_) line << QStringLiteral("stopping after this file");
  ProgressBar1->setFormat(line.join(QStringLiteral("  \u00b7  ")));
  if (row) {
    if (const QString hint = convert::RowTimeLeftHint(estimate, later); hint != row->hint()) row->setHint(hint);
  }
}

void TForm1::LogBatchSummary(int converted, int failed, bool stopped) {
  const auto seconds = static_cast<std::int32_t>((batchClock_.elapsed() + 500) / 1000);
  AppendLog(
      QStringLiteral("\r\n%1: %2 converted, %3 failed, total time %4.\r\n")
          .arg(stopped ? QStringLiteral("Batch stopped after the current file") : QStringLiteral("Batch finished"))
          .arg(converted)
          .arg(failed)
          .arg(SecondsToTimeText(seconds)));
  ScrollLogToEnd();
}

void TForm1::SayIfSourceEndedEarly(jobs::JobRow* row) {
  // A cut file converts to the end of what it holds; the row still reads
  // 100 %, so its hint and the log say how much that was.
  const std::optional<double> encoded = convertScanner_.lastSeconds();
  const std::optional<int> end = encoded ? convert::EarlySourceEnd(row->record, *encoded) : std::nullopt;
  if (!end) {
    return;
  }
  const QString where =
      QStringLiteral("ended at %1 of %2.").arg(SecondsToTimeText(*end), row->record.SourceDuration.left(8));
  row->setHint(QStringLiteral("The source ") + where);
  AppendLog(row->caption() + QStringLiteral(": the source ") + where + QStringLiteral("\r\n"));
  ScrollLogToEnd();
}

void TForm1::EndJob() {
  Timer1->stop();
  EncoderProcess = 0;
  timeLeft_.endJob(batchClock_.elapsed());
  ProgressBar1->setValue(0);
  ProgressBar1->setFormat(PercentFormat);
  if (batchState_ == BatchState::Converting) {
    batchState_ = BatchState::Running;
  }
  if (jobWait_) {
    jobWait_->quit();
  }
}

void TForm1::StopBatchForClose() {
  if (batchState_ != BatchState::Idle) {
    batchState_ = BatchState::Closing;
  }
  if (jobWait_) {
    jobWait_->quit();
  }
}

}  // namespace kiru
