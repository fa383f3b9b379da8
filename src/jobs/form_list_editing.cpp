// Editing the job list: a press on a row loads its job into the preview and
// the selectors, a press on its "Destination" cell opens the in-place name
// editor; the buttons below move, remove and clear rows.
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "jobs/job_list.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "preview/preview_text.h"
#include "profiles/private_profile.h"
#include "profiles/profile_library.h"

namespace kiru {

namespace {

const QString ExistsQuestion = QStringLiteral("File exists,rewrite?");

// Enter and the loss of focus of the name editor.
class ListEditEvents final : public QObject {
 public:
  ListEditEvents(TForm1* form, QLineEdit* edit) : QObject(edit), form_(form) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        form_->listEditKeyPress(QChar(13));
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      form_->listEditExit();
    }
    return false;
  }

 private:
  TForm1* form_;
};

// The source file name without its extension: the name a blank edit falls
// back to.
QString WithoutExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

void SelectEntry(QComboBox* box, const QString& text) {
  if (text.isEmpty()) return;
  const int index = box->findText(text, Qt::MatchFixedString);
  if (index >= 0) box->setCurrentIndex(index);
}

}  // namespace

void TForm1::setUpListEditing() {
  listEdit->installEventFilter(new ListEditEvents(this, listEdit));
  // An open editor stays over its row's cell whatever moves the row or the
  // column, and closes without committing when its row goes.
  connect(listview, &jobs::JobListView::rowReleasing, this, [this](jobs::JobRow* row) {
    if (row != EditedRow) return;
    listEditOpen_ = false;
    listEdit->hide();
    EditedRow = nullptr;
  });
  QAbstractItemModel* rows = listview->model();
  for (auto moved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(rows, moved, this, &TForm1::PlaceListEditor);
  connect(rows, &QAbstractItemModel::layoutChanged, this, &TForm1::PlaceListEditor);
  connect(listview->header(), &QHeaderView::sectionResized, this, &TForm1::PlaceListEditor);
  connect(listEdit, &QLineEdit::textChanged, this, &TForm1::listEditChange);
  connect(listview, &jobs::JobListView::mousePressed, this, &TForm1::listviewMouseDown);
  connect(mUpBtn, &QAbstractButton::clicked, this, &TForm1::mUpBtnClick);
  connect(mDownBtn, &QAbstractButton::clicked, this, &TForm1::mDownBtnClick);
  connect(delBtn, &QAbstractButton::clicked, this, &TForm1::delBtnClick);
  connect(clearBtn, &QAbstractButton::clicked, this, &TForm1::clearBtnClick);
}

// Hiding an open editor takes its focus away, which commits it.
void TForm1::HideListEditor() {
  if (listEditOpen_) {
    listEditExit();
  } else {
    listEdit->hide();
  }
}

void TForm1::listviewMouseDown(int x, int y) {
  // The press took the focus from an open editor, which commits its row
  // before the press picks another one.
  HideListEditor();
  EditedRow = static_cast<jobs::JobRow*>(listview->itemAt(x, y));
  if (!EditedRow) {
    HideListEditor();
    if (!playerWindow()) ShowNoSourceName();
    return;
  }
  // The column's place follows the list's sideways scroll.
  const int left = listview->header()->sectionViewportPosition(jobs::ColDestination);
  if (left < x && x < left + listview->columnWidth(jobs::ColDestination)) {
    listEdit->setText(EditedRow->text(jobs::ColDestination));
    listEditOpen_ = true;
    PlaceListEditor();
    listEdit->show();
    listEdit->setFocus();
    return;
  }

  HideListEditor();
  stopBtnClick();
  const jobs::TStartRecord& job = EditedRow->record;
  LoadPreviewSource(job);
  pathdir->setText(preview::FolderWithSeparator(job.OutputPath));
  // Program steps: the selectors' handlers (on activation only) do not run.
  profileBox->setCurrentIndex(profileBox->findText(job.ProfileName, Qt::MatchFixedString));
  const QString ini = ProfileIniFor(profileBox->currentIndex());
  const QString profileName = profileBox->currentText();
  SelectEntry(VQualityBtn,
              profiles::QualityLevelOf(job.VideoBitRate,
                                       profiles::ReadVideoBitRate(ini, profileName, profiles::QualityLevel::Normal)));
  SelectEntry(AQualityBtn,
              profiles::QualityLevelOf(job.AudioBitRate,
                                       profiles::ReadAudioBitRate(ini, profileName, profiles::QualityLevel::Normal)));
  SnapshotDir = pathdir->text();
  TrackBar1->setValue(0);
}

void TForm1::PlaceListEditor() {
  // A row on its way to another place is out of the list for a moment.
  if (!listEditOpen_ || !EditedRow || listview->indexOf(EditedRow) < 0) return;
  const QRect cell = listview->visualItemRect(EditedRow);
  const int left = listview->header()->sectionViewportPosition(jobs::ColDestination);
  listEdit->setGeometry(left - 1, cell.top() - 1, listview->columnWidth(jobs::ColDestination), cell.height() + 2);
}

bool TForm1::IsSourceInList(const QString& path) {
  platform::FileSystem& fs = platform().fileSystem;
  for (int i = 0; i < listview->count(); ++i)
    if (fs.sameFile(path, listview->row(i)->record.SourcePath)) return true;
  return false;
}

void TForm1::listEditChange() {
  if (listEditOpen_ && EditedRow) EditedRow->setText(jobs::ColDestination, listEdit->text());
}

void TForm1::listEditKeyPress(QChar key) {
  if (key != QChar(13) || !EditedRow) return;
  EditedRow->setSelected(true);
  listview->setFocus();  // the editor loses the focus: the edit is committed
}

void TForm1::listEditExit() {
  if (!listEditOpen_) return;
  listEditOpen_ = false;
  listEdit->hide();
  jobs::JobRow* row = EditedRow;
  if (!row) return;
  const QString ext = row->record.OutputExt;
  QString name = listEdit->text();
  if (name.isEmpty() || name.startsWith(u' ')) name = WithoutExtension(row->caption());
  name = output::WithOutputExt(name, ext);

  platform::FileSystem& fs = platform().fileSystem;
  // Whether a name must give way to the next: the user is asked about
  // someone else's file, never about the row's own output or a source.
  const auto givesWay = [&](const QString& path) {
    if (fs.folderExists(path)) return true;  // a folder can't be replaced by a file
    if (!fs.fileExists(path)) return false;
    if (row->status() == jobs::StatusDone && fs.sameFile(path, row->record.OutputPath))
      return false;  // the row's own finished output: keeping its name replaces nothing
    if (IsSourceInList(path)) {
      AppendLog(QStringLiteral("%1 is a source in the job list, so it is never replaced: the output takes another "
                               "name.\r\n")
                    .arg(path));
      return true;
    }
    if (platform().dialogs.ask(QStringLiteral("Confirmation"), ExistsQuestion, platform::DialogIcon::Question,
                               platform::DialogButton::Yes | platform::DialogButton::No,
                               NoticePosition()) != platform::DialogButton::Yes)
      return true;
    // The replaced file waits in the trash, so a mistaken Yes loses nothing.
    if (fs.moveToTrash(path)) return false;
    platform().dialogs.message(ApplicationTitle,
                               QStringLiteral("The existing file can't be moved to the trash, so it is kept:\r\n%1"
                                              "\r\n\r\nThe output takes another name.")
                                   .arg(path),
                               platform::DialogIcon::Warning);
    return true;
  };
  // A name that would pass the path's room loses the end of its stem, not
  // its extension; the row shows the name the output really gets.
  const QString typed = output::JoinOutputPath(DestinationFolder(), name);
  row->record.OutputPath = output::FirstFreeName(typed, ext, output::ListNameMark, output::OutputPathCapacity, givesWay)
                               .value_or(output::FreeName{output::FitOutputPath(typed), 0})
                               .path;
  name = output::FileNamePart(row->record.OutputPath);
  listEdit->setText(name);
  row->setText(jobs::ColDestination, name);
  OpenBtn->setFocus();
}

void TForm1::MoveRow(jobs::JobRow* row, bool up, bool focus) {
  if (!row) return;
  const int from = listview->indexOf(row);
  const int to = up ? from - 1 : from + 1;
  if (to < 0 || to >= listview->count()) return;
  listview->setUpdatesEnabled(false);  // one redraw for the whole move
  listview->moveRow(from, to);
  row->setSelected(true);
  listview->setUpdatesEnabled(true);
  if (focus) listview->setFocus();
  listview->scrollToItem(row);
}

void TForm1::mUpBtnClick() { MoveRow(listview->firstSelectedRow(), true, true); }

void TForm1::mDownBtnClick() { MoveRow(listview->firstSelectedRow(), false, true); }

void TForm1::delBtnClick() {
  for (jobs::JobRow* row : listview->selectedRows()) listview->removeRow(listview->indexOf(row));
  ClearPreview();
  if (listview->count() == 0) DisableEmptyListActions();
}

void TForm1::DisableEmptyListActions() {
  for (QWidget* action : std::initializer_list<QWidget*>{startButton, trimBtn, CropBtn, effectBtn})
    action->setEnabled(false);
  listview->hide();
}

void TForm1::clearBtnClick() {
  while (listview->count() > 0) listview->removeRow(listview->count() - 1);
  DisableEmptyListActions();
  ClearPreview();
}

}  // namespace kiru
