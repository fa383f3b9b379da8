// Recording stand-in for the dialogs: every box and chooser is written down
// (caption, text, icon, buttons, position) and answered from a script.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/dialogs.h"

namespace kiru::fakes {

struct DialogCall {
  enum class Kind { Message, Ask, BrowseFolder, OpenFiles };
  Kind kind = Kind::Message;
  QString caption;  // the title for the choosers
  QString text;
  platform::DialogIcon icon = platform::DialogIcon::None;
  platform::DialogButtons buttons;
  std::optional<QPoint> topLeft;
  QString startFolder;
  QString filter;
  bool multiple = false;
};

class FakeDialogs : public platform::Dialogs {
 public:
  void message(const QString& caption, const QString& text, platform::DialogIcon icon) override;
  platform::DialogButton ask(const QString& caption, const QString& text, platform::DialogIcon icon,
                             platform::DialogButtons buttons, std::optional<QPoint> topLeft) override;
  QString browseFolder(const QString& title, const QString& startFolder) override;
  QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter,
                        bool multiple) override;

  // Texts of the message and ask boxes, in order.
  QStringList texts() const;
  const DialogCall& last() const { return calls.back(); }

  std::vector<DialogCall> calls;
  // Answers for ask(), used in order; without one the first offered button
  // (in the order Ok, Cancel, Yes, No, Abort, Retry, Ignore) is pressed.
  std::deque<platform::DialogButton> answers;
  std::deque<QString> folderAnswers;    // browseFolder(); "" when none left
  std::deque<QStringList> fileAnswers;  // openFiles(); empty when none left
  // Runs while a box is "open", before it is answered (may be empty).
  std::function<void(const DialogCall&)> onShow;
};

}  // namespace kiru::fakes
