// Files dropped from a file manager onto the job list or the panel behind
// it: an application-wide filter sees the drop before any widget does.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class QWidget;

namespace kiru::jobs {

class DropFilesHook : public QObject {
 public:
  using AddItems = std::function<void(const QList<QUrl>& items)>;

  // Drops of files on one of targets (which then accept drops) are taken as
  // copies; their items go to addItems once the drop has been answered.
  // owner ends the hook and any add still to come.
  DropFilesHook(QObject* owner, QList<QWidget*> targets, AddItems addItems);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QWidget*> targets_;
  AddItems addItems_;
};

}  // namespace kiru::jobs
