// The destination field `pathdir` with its history, Browse and Open, and the
// rule that keeps it naming an existing folder.
#include <QComboBox>
#include <QLineEdit>
#include <QThread>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "jobs/job_list.h"
#include "output/destination_events.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "profiles/profile_library.h"

namespace kiru {

namespace {

// Shown by RefuseDestination; the CR LF pairs break the text into lines.
const QString NotValidText = QStringLiteral("Destination folder is not valid.\r\n\r\nPlease input another folder.");
const QString CreateFolderText = QStringLiteral("Create a new folder? ");
const QString BrowseTitle = QStringLiteral("Please select a folder:");

}  // namespace

// The filter is parented to pathdir, so it goes when the field goes. The history is loaded last,
// after the buttons are connected.
void TForm1::setUpDestination() {
  pathdir->installEventFilter(new output::DestinationFieldEvents({.enter = [this] { pathdirKeyPress(); },
                                                                  .keyUp = [this](int key) { pathdirKeyUp(key); },
                                                                  .left = [this] { pathdirExit(); },
                                                                  .mouseUp = [this] { pathdirMouseUp(); }},
                                                                 pathdir));
  connect(browseBtn, &QAbstractButton::clicked, this, &TForm1::browseBtnClick);
  connect(OpenBtn, &QAbstractButton::clicked, this, &TForm1::OpenBtnClick);
  LoadDestinationHistory();
}

QString TForm1::DestinationFolder() const {
  return output::ResolveDestination(pathdir->text(), folders().homeDir, folders().userDir);
}

// A point 310 by 150 pixels in from the window frame's top-left corner, where the create-folder
// question is shown.
QPoint TForm1::NoticePosition() const { return frameGeometry().topLeft() + QPoint(310, 150); }

// The field is reset to the default folder first, and that folder is added last, so it is always
// among the entries.
void TForm1::LoadDestinationHistory() {
  pathdir->setText(output::DefaultDestination(folders().homeDir));
  destinationHistory_.Clear();
  platform::FileSystem& fs = platform().fileSystem;
  const QString& file = folders().destinationIni;
  // An empty file is made only when nothing exists at that path; a folder of that name is left
  // alone.
  if (!fs.fileExists(file) && !fs.folderExists(file)) fs.writeFile(file, {});  // created empty
  const std::optional<QByteArray> content = fs.readFile(file);
  if (content) destinationHistory_.AddLines(*content);
  // A history we could not read is the user's still: never overwrite it.
  keepDestinationFile_ = !content && (fs.fileExists(file) || fs.folderExists(file));
  destinationHistory_.Add(pathdir->text());
}

// The history is cleared either way; a failed write is only logged.
void TForm1::SaveDestinationHistory() {
  QString problem;
  if (!keepDestinationFile_ &&
      !platform().fileSystem.writeFile(folders().destinationIni, destinationHistory_.FileContent(), &problem))
    AppendLog(QStringLiteral("\r\nThe destination history could not be saved in ") + folders().destinationIni +
              QStringLiteral(": ") + problem + QStringLiteral(". The history saved before stays.\r\n"));
  destinationHistory_.Clear();
}

void TForm1::EnsureDestination() {
  const QString text = pathdir->text();
  QString ensured = output::EnsuredDestination(platform().fileSystem, text, folders().homeDir, folders().userDir);
  // When the folder leaves no room for a name with the profile's extension, the user folder is
  // used instead.
  if (!DestinationHasRoom(ensured)) ensured = folders().userDir;
  // The field is set only when the text changes.
  if (ensured != text) pathdir->setText(ensured);
}

// The verdict depends on the current profile's output extension, so the same folder can pass with
// one profile and fail with another.
bool TForm1::DestinationHasRoom(const QString& text) const {
  return output::LeavesRoomForName(output::ResolveDestination(text, folders().homeDir, folders().userDir),
                                   profiles::OutputExtOf(profileBox->currentText()));
}

QString TForm1::FreeSourceDerivedPath(const QString& sourceName, const QString& ext) {
  const output::FreeName free =
      output::SourceDerivedOutputPath(platform().fileSystem, DestinationFolder(), sourceName, ext);
  PauseForNameTries(free.tries);
  return free.path;
}

// Each name tried after the first costs the window 10 ms, as it always has:
// a folder that another program is filling with numbered files then gets a
// moment to show its newest name before the window settles on one.
void TForm1::PauseForNameTries(int tries) {
  // For example, 3 tries block the calling thread for 30 ms; 0 tries do not pause at all.
  if (tries > 0) QThread::msleep(10 * static_cast<unsigned long>(tries));
}

// Each selected row keeps its file name but moves to the current folder; the record and the
// Destination column are updated together.
void TForm1::RetargetSelectedJobs() {
  const QString folder = DestinationFolder();
  for (jobs::JobRow* row : SelectedJobs()) {
    // A name that would pass the path's room loses the end of its stem, not
    // its extension; the list shows the name the output really gets.
    const QString path = output::FitOutputPath(output::JoinOutputPath(folder, row->text(jobs::ColDestination)));
    row->record.OutputPath = path;
    row->setText(jobs::ColDestination, output::FileNamePart(path));
  }
}

// The text at a click becomes the value restored when the field is refused or left invalid.
void TForm1::pathdirMouseUp() {
  platform().fileSystem.setCurrentFolder(folders().userDir);
  pathdir->selectAll();
  LastDestinationText = pathdir->text();
}

void TForm1::pathdirKeyPress() {
  platform::FileSystem& fs = platform().fileSystem;
  const QString text = pathdir->text();
  // Relative text is resolved and written back into the field; absolute text needs the home folder
  // as the current folder, or it is refused.
  if (!text.startsWith(u'/')) {
    pathdir->setText(output::ResolveDestination(text, folders().homeDir, folders().userDir));
  } else if (!fs.setCurrentFolder(folders().homeDir)) {
    RefuseDestination();
    return;
  }
  const QString folder = pathdir->text();
  if (!DestinationHasRoom(folder)) {
    RefuseDestination();
    return;
  }
  if (!fs.folderExists(folder)) {
    const auto answer =
        platform().dialogs.confirm(QStringLiteral("Confirm"), CreateFolderText,
                                   platform::DialogButton::Yes | platform::DialogButton::No, NoticePosition());
    // Any answer but Yes restores the last text and leaves the jobs as they were.
    if (answer != platform::DialogButton::Yes) {
      pathdir->setText(LastDestinationText);
      return;
    }
    // A failed create still passes if the folder exists anyway.
    if (!fs.createFolder(folder) && !fs.folderExists(folder)) {
      RefuseDestination();
      return;
    }
  }
  // Jobs are retargeted only once the folder exists and leaves room.
  RetargetSelectedJobs();
}

// Browse may come back here when the folder the user chooses leaves no room, so the cycle ends
// only when the user cancels or picks a folder that passes.
void TForm1::RefuseDestination() {
  platform().dialogs.message(ApplicationTitle, NotValidText);
  pathdir->setText(LastDestinationText);
  browseBtnClick();
}

void TForm1::pathdirKeyUp(int key) {
  // Deleting and moving keys make no completion, so erasing text does not bring the proposal back.
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete:
      return;
    default:
      break;
  }
  // With a selection, the caret counts as its start, so an earlier proposal's selected tail is not
  // taken as typed text.
  const int caret = pathdir->hasSelectedText() ? pathdir->selectionStart() : pathdir->cursorPosition();
  const QString proposal = destinationHistory_.CompletionFor(pathdir->text().left(caret));
  if (proposal.isEmpty()) return;
  pathdir->setText(proposal);
  // The added tail is selected so the next key typed replaces it: with caret 3 and the proposal
  // "/home/user", characters 3 to 9 are selected.
  pathdir->setSelection(caret, int(proposal.size()) - caret);
}

// Only an existing folder with room joins the history; any other text is replaced by the last
// accepted one.
void TForm1::pathdirExit() {
  const QString text = pathdir->text();
  if (output::NamesExistingFolder(platform().fileSystem, text, folders().homeDir, folders().userDir) &&
      DestinationHasRoom(text))
    destinationHistory_.Add(text);
  else
    pathdir->setText(LastDestinationText);
}

void TForm1::browseBtnClick() {
  platform::FileSystem& fs = platform().fileSystem;
  const QString current = DestinationFolder();
  QString chosen = platform().dialogs.browseFolder(BrowseTitle, fs.folderExists(current) ? current : folders().homeDir);
  while (chosen.size() > 1 && chosen.endsWith(u'/')) chosen.chop(1);
  // A cancelled dialog gives empty text and changes nothing.
  if (chosen.isEmpty() || !fs.folderExists(chosen)) return;
  if (!DestinationHasRoom(chosen)) {
    RefuseDestination();
    return;
  }
  pathdir->setText(chosen);
  destinationHistory_.Add(chosen);
  RetargetSelectedJobs();
}

void TForm1::OpenBtnClick() {
  const QString folder = DestinationFolder();
  // Nothing opens when the folder does not exist.
  if (platform().fileSystem.folderExists(folder)) platform().shell.open(folder);
}

}  // namespace kiru
