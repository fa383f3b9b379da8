// The job list kept in the user's working folder: written after each change,
// offered back at the next start.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "app/tool_command.h"
#include "jobs/job_list.h"
#include "jobs/job_list_file.h"
#include "platform/platform.h"
#include "skin/picture_button.h"

namespace kiru {

namespace {

// Changes come in bursts (a progress tick, a dialog's several fields): they
// are written together, this long after the first.
constexpr int SaveDelayMs = 200;

// Records change in the handlers of the user's clicks and keys, most of them
// without a visible trace in the list (a trim, a crop, a quality): after each
// click and key the list is compared with what was written.
class InputWatch : public QObject {
 public:
  InputWatch(QObject* parent, std::function<void()> onInput) : QObject(parent), onInput_(std::move(onInput)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) onInput_();
    return false;
  }

 private:
  std::function<void()> onInput_;
};

QString RestoreQuestion(std::size_t count) {
  return count == 1 ? QStringLiteral("Restore the file of the last session?")
                    : QStringLiteral("Restore the %1 files of the last session?").arg(count);
}

QString JobListUnsavedText(const QString& problem) {
  const QString head =
      QStringLiteral("The list cannot be saved: ") + problem + QStringLiteral(". Your files are safe; ");
  return problem == QStringLiteral("the disk is full")
             ? head + QStringLiteral("the list will be saved again when there is room.")
             : head + QStringLiteral("the list will be saved again at the next change.");
}

}  // namespace

QString TForm1::jobListPath() const {
  return folders().userDir.isEmpty() ? QString() : platform::joinPath(folders().userDir, jobs::JobListFileName);
}

void TForm1::RestoreLastSession() {
  if (keepJobList_ || jobListPath().isEmpty()) return;
  keepJobList_ = true;
  platform::FileSystem& fs = platform().fileSystem;
  const QString path = jobListPath();
  if (fs.fileExists(path)) {
    const std::optional<QByteArray> bytes = fs.readFile(path);
    const jobs::JobListReading reading =
        bytes ? jobs::ReadJobList(*bytes) : jobs::JobListReading{std::nullopt, QStringLiteral("it can't be read")};
    if (!reading.list) {
      SetAsideJobList(path, reading.problem);
    } else if (const std::size_t count = reading.list->rows.size(); count > 0) {
      // After a normal close the list simply comes back, as it was left;
      // after a crash the user may not want what was going on then.
      if (reading.list->closedNormally ||
          platform().dialogs.confirm(ApplicationTitle, RestoreQuestion(count),
                                     platform::DialogButton::Yes | platform::DialogButton::No,
                                     NoticePosition()) == platform::DialogButton::Yes) {
        RestoreRows(*reading.list);
      }
    }
  }
  if (!keepJobList_) return;

  jobListSave_ = new QTimer(this);
  jobListSave_->setSingleShot(true);
  jobListSave_->setInterval(SaveDelayMs);
  connect(jobListSave_, &QTimer::timeout, this, [this] { SaveJobListNow(false); });
  QAbstractItemModel* model = listview->model();
  const auto schedule = [this] { ScheduleJobListSave(); };
  for (auto rowsSignal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(model, rowsSignal, this, schedule);
  }
  connect(model, &QAbstractItemModel::rowsMoved, this, schedule);
  connect(model, &QAbstractItemModel::dataChanged, this, schedule);
  connect(model, &QAbstractItemModel::modelReset, this, schedule);
  connect(model, &QAbstractItemModel::layoutChanged, this, schedule);
  new InputWatch(this, schedule);
  // From now on the list on disk says a session runs: a crash leaves it so.
  SaveJobListNow(false);
}

void TForm1::ScheduleJobListSave() {
  if (jobListSave_ && !jobListSave_->isActive()) jobListSave_->start();
}

void TForm1::CloseJobListFile() {
  if (!keepJobList_) return;
  if (jobListSave_) jobListSave_->stop();
  SaveJobListNow(true);
  keepJobList_ = false;
}

void TForm1::SaveJobListNow(bool closing) {
  if (!keepJobList_) return;
  jobs::SavedJobList list;
  list.closedNormally = closing;
  for (int i = 0; i < listview->count(); ++i) {
    const jobs::JobRow* row = listview->row(i);
    jobs::SavedRow saved;
    for (int column = 0; column < jobs::ColStatus + 1; ++column) saved.texts << row->text(column);
    // A converting row's tool tip is its time left, which is no longer true
    // when it is read back.
    const QString status = row->status();
    if (status == jobs::StatusDone || status == jobs::StatusFailed) saved.hint = row->hint();
    saved.record = row->record;
    list.rows.push_back(std::move(saved));
  }
  const QByteArray bytes = jobs::WriteJobList(list);
  if (bytes == jobListWritten_) return;
  QString problem;
  if (!platform().fileSystem.writeFile(jobListPath(), bytes, &problem)) {
    // The file on disk is still the last one written; the next change tries
    // again. Told once until a save succeeds, not at every change.
    if (!jobListWriteReported_) {
      jobListWriteReported_ = true;
      AppendLog(QStringLiteral("\r\nThe job list could not be saved in ") + jobListPath() + QStringLiteral(": ") +
                problem + QStringLiteral(". The list saved before stays; it is saved again at the next change.\r\n"));
      ScrollLogToEnd();
      // A box at the close would hold the window on its way out.
      if (!closing) platform().dialogs.message(ApplicationTitle, JobListUnsavedText(problem));
    }
    return;
  }
  jobListWritten_ = bytes;
  jobListWriteReported_ = false;
}

void TForm1::RestoreRows(const jobs::SavedJobList& list) {
  if (listview->isHidden()) listview->show();
  const bool wasEmpty = !trimBtn->isEnabled();
  QList<jobs::JobRow*> rows;
  rows.reserve(qsizetype(list.rows.size()));
  for (const jobs::SavedRow& saved : list.rows) {
    QStringList texts = saved.texts;
    const QString status = jobs::RestoredStatus(texts.at(jobs::ColStatus));
    texts[jobs::ColStatus] = status;
    auto* row = new jobs::JobRow(texts, saved.record);  // the list takes it below
    if (status == saved.texts.at(jobs::ColStatus) && status != jobs::StatusReady) row->setHint(saved.hint);
    rows.append(row);
  }
  // All rows in one step and the columns fitted once: a long list comes
  // back at once instead of fitting every column to every row.
  listview->addRows(rows);
  listview->fitColumns();
  RemoveLeftPartials(rows);
  if (wasEmpty) {
    for (skin::PictureButton* button : {trimBtn, CropBtn, effectBtn, previewBtn}) button->setEnabled(true);
    if (!Timer1->isActive()) startButton->setEnabled(true);
  }
}

void TForm1::RemoveLeftPartials(const QList<jobs::JobRow*>& rows) {
  // A window killed together with its encoder leaves the hidden file the
  // encoder was writing; one still held (an encoder that lives on) stays.
  platform::FileSystem& fs = platform().fileSystem;
  for (const jobs::JobRow* row : rows) {
    const QString partial = EncoderPartialPath(row->record.OutputPath);
    if (row->record.OutputPath.isEmpty() || !fs.fileExists(partial) || !fs.removeUnheldFile(partial)) continue;
    AppendLog(QStringLiteral("\r\nRemoved the unfinished output left by the last session: ") + partial +
              QStringLiteral("\r\n"));
  }
}

void TForm1::SetAsideJobList(const QString& path, const QString& problem) {
  platform::FileSystem& fs = platform().fileSystem;
  const QString aside =
      jobs::SetAsideName(path, [&fs](const QString& name) { return fs.fileExists(name) || fs.folderExists(name); });
  const QString head = QStringLiteral("The file list of the last session could not be read: ") + problem;
  if (!aside.isEmpty() && fs.renameFile(path, aside)) {
    platform().dialogs.message(ApplicationTitle, head + QStringLiteral(".\r\n\r\nIt has been kept as \"") + aside +
                                                     QStringLiteral("\"; the list starts empty."));
    return;
  }
  // Never written over: this session's list is not kept instead.
  keepJobList_ = false;
  platform().dialogs.message(ApplicationTitle, head + QStringLiteral(", and it could not be moved aside.\r\n\r\n") +
                                                   QStringLiteral("It stays as \"") + path +
                                                   QStringLiteral("\"; this session's list is not kept."));
}

}  // namespace kiru
