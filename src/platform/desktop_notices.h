// What the desktop shows of a program that works in the background: a
// notification, and the progress on the program's task-bar entry.
#pragma once

#include <QString>
#include <functional>

namespace kiru::platform {

class DesktopNotices {
 public:
  virtual ~DesktopNotices() = default;

  // Shows a notification of the program with one action (a button, and a
  // click on the notification itself); onAction runs on the GUI thread when
  // the user takes it. False when no notification service took it.
  virtual bool notify(const QString& summary, const QString& body, const QString& actionLabel,
                      std::function<void()> onAction) = 0;

  // The progress shown on the task-bar entry, 0 to 1; a negative value
  // takes it away. Silent where no dock listens.
  virtual void showProgress(double fraction) = 0;
};

}  // namespace kiru::platform
