// Files dropped from a file manager onto the job list or the panel behind
// it: an application-wide filter sees the drop before any widget does.
#pragma once

#include <QObject>
#include <QStringList>

namespace kiru {

class TForm1;

namespace jobs {

class DropFilesHook : public QObject {
 public:
  explicit DropFilesHook(TForm1* form);

  // Local paths of a drop's items in the order the drop lists them; items
  // that are not local files or folders are left out.
  static QStringList DroppedPaths(const QList<QUrl>& urls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsTarget(QObject* watched) const;

  TForm1* form_;
};

}  // namespace jobs
}  // namespace kiru
