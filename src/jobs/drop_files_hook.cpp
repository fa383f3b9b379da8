#include "jobs/drop_files_hook.h"

#include "app/main_window.h"
#include "jobs/job_list.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace kiru::jobs {

DropFilesHook::DropFilesHook(TForm1* form) : QObject(form), form_(form) {}

bool DropFilesHook::IsTarget(QObject* watched) const {
  return watched == form_->listview || watched == form_->listview->viewport() || watched == form_->listPanel;
}

bool DropFilesHook::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  if (!IsTarget(watched)) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  if (!drop->mimeData()->hasUrls()) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // Probing takes a while per file: the file manager gets its answer
    // first, then the files are added one after another.
    const QList<QUrl> items = drop->mimeData()->urls();
    QTimer::singleShot(0, form_, [form = form_, items] { form->AddDroppedFiles(items); });
  }
  return true;
}

}  // namespace kiru::jobs
