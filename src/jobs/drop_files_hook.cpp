#include "jobs/drop_files_hook.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace kiru::jobs {

DropFilesHook::DropFilesHook(QObject* owner, QList<QWidget*> targets, AddItems addItems)
    : QObject(owner), targets_(std::move(targets)), addItems_(std::move(addItems)) {
  for (QWidget* target : targets_) target->setAcceptDrops(true);
}

bool DropFilesHook::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  if (!watched->isWidgetType() || !targets_.contains(static_cast<QWidget*>(watched))) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  if (!drop->mimeData()->hasUrls()) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // Probing takes a while per file: the file manager gets its answer
    // first, then the files are added one after another.
    QTimer::singleShot(0, this, [this, items = drop->mimeData()->urls()] { addItems_(items); });
  }
  return true;
}

}  // namespace kiru::jobs
