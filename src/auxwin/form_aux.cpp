// The main window's log, help and about actions.
#include <QFileInfo>

#include "app/app_identity.h"
#include "app/main_window.h"
#include "auxwin/about_box.h"
#include "auxwin/log_window.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"

namespace kiru {

inline const QString HelpConstructingText = QStringLiteral(" Help file is constructing !");
// The user guide that ships beside the program, opened when no compiled help
// file is there.
inline const QString UserGuideFile = QStringLiteral("help/index.html");

void TForm1::AppendLog(const QString& text) { logFrm_->appendText(text); }

void TForm1::ScrollLogToEnd() { logFrm_->scrollToEnd(); }

void TForm1::logBtnClick() {
  if (logFrm_->isVisible())
    logFrm_->hide();
  else
    logFrm_->showLog();
}

void TForm1::helpBtnClick() {
  // The first help file in the order the folder lists them, whatever the
  // letter case of its extension or its attributes.
  platform::FileSystem& fs = platform_.fileSystem;
  const QStringList helpFiles = fs.listFiles(folders_.appDir, QStringLiteral("*.chm"));
  QString name;
  if (!helpFiles.isEmpty())
    name = helpFiles.first();
  else if (fs.fileExists(platform::joinPath(folders_.appDir, UserGuideFile)))
    name = UserGuideFile;
  if (name.isEmpty()) {
    platform_.dialogs.message(QString(), HelpConstructingText);
    return;
  }
  if (!platform_.shell.open(platform::joinPath(folders_.appDir, name)))
    platform_.dialogs.message(ApplicationTitle, QFileInfo(name).fileName());
}

void TForm1::aboutBtnClick() {
  if (!aboutFrm_) aboutFrm_ = new TaboutFrm(platform_.shell, this);
  aboutFrm_->placeOver(*this);
  aboutFrm_->exec();
}

}  // namespace kiru
