// Recording stand-in for the desktop's notifications and task-bar progress.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "platform/desktop_notices.h"

namespace kiru::fakes {

class FakeDesktopNotices : public platform::DesktopNotices {
 public:
  struct Notice {
    QString summary, body, actionLabel;
    std::function<void()> onAction;
  };

  bool notify(const QString& summary, const QString& body, const QString& actionLabel,
              std::function<void()> onAction) override {
    notices.push_back({summary, body, actionLabel, std::move(onAction)});
    return serviceThere;
  }
  void showProgress(double fraction) override { progress.push_back(fraction); }

  bool serviceThere = true;  // what notify() answers
  std::vector<Notice> notices;
  std::vector<double> progress;  // every value shown, in order
};

}  // namespace kiru::fakes
