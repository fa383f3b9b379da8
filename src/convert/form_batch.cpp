// The Start button's batch: every job of the list that is not done yet,
// one after another, each watched by Timer1 until the encoder says it
// finished or failed.
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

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

  // Rows added while the batch runs lie beyond this count.
  const int rows = listview->count();
  for (int i = 0; i < rows && batchState_ != BatchState::Closing; ++i) {
    jobs::JobRow* row = listview->row(i);
    if (row && row->status() != jobs::StatusDone) {
      RunJob(i, row);
    }
  }
  const bool closing = batchState_ == BatchState::Closing;
  batchState_ = BatchState::Idle;
  if (closing) {
    return;  // the program is ending: no after-done action either
  }

  startButton->loadPicture(skin::ButtonState::Disabled, folders().appDir + "/skin/" + skin::StartIdleFile);
  for (skin::PictureButton* button : {delBtn, mUpBtn, mDownBtn, clearBtn}) {
    button->setEnabled(true);
  }
  progressEdit->show();
  ProgressBar1->setTextVisible(false);
  RunAfterDoneAction(afterDoneBox->currentIndex());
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
  }
  jobs::JobRow* row = listview->row(CurrentJobIndex);
  if (reading.seconds) {
    ProgressBar1->setValue(static_cast<int>(std::min<int64_t>(*reading.seconds, ProgressBar1->maximum())));
    if (row) {
      row->setStatus(convert::PercentText(*reading.seconds, JobSeconds));
    }
  }
  if (reading.end == convert::JobEnd::Success) {
    if (row) {
      row->setStatus(jobs::StatusDone);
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
  }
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
  ProgressBar1->setValue(0);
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
