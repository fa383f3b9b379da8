// Still pictures of the previewed source at the clock's second, made by the
// encoder tool into the snapshot folder, and that folder in the file manager.
#include <QDir>
#include <QLineEdit>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "jobs/job_list.h"
#include "output/output_paths.h"
#include "platform/platform.h"
#include "preview/preview_text.h"

namespace kiru {

namespace {

// The folder texts keep their trailing "/", which a folder check ignores.
bool FolderExists(platform::FileSystem& fs, const QString& folder) {
  return !folder.isEmpty() && fs.folderExists(QDir::cleanPath(folder));
}

}  // namespace

void TForm1::snapshotBtnClick() {
  if (!playerWindow() || !FolderExists(platform().fileSystem, SnapshotDir)) return;
  platform().processes.start(preview::SnapshotCommandLine(PreviewSource, playPosition(), SnapshotDir),
                             toolChannels().SnapshotLaunch);
}

void TForm1::shotDirButtonClick() {
  platform::FileSystem& fs = platform().fileSystem;
  const jobs::JobRow* row = listview->firstSelectedRow();
  if (!row) {
    const QString text = pathdir->text();
    if (output::NamesExistingFolder(fs, text, folders().homeDir, folders().userDir)) {
      platform().shell.open(DestinationFolder());
    } else {
      platform().dialogs.message(ApplicationTitle, text + QStringLiteral(" : is not valid!"));
    }
    return;
  }
  SnapshotDir = preview::FolderWithSeparator(row->record.OutputPath);
  if (FolderExists(fs, SnapshotDir)) {
    platform().shell.open(SnapshotDir);
  } else {
    platform().dialogs.message(ApplicationTitle,
                               QStringLiteral("Destination path  ") + SnapshotDir + QStringLiteral(" : is not valid!"));
  }
}

}  // namespace kiru
