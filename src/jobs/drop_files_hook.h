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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsTarget(QObject* watched) const;

  TForm1* form_;
};

}  // namespace jobs
}  // namespace kiru
