/*
 * Each dialog method builds a DialogCall, appends it to calls and then runs onShow if one is set.
 * It then answers from its scripted queue or falls back to a default. ask() alone has a rule for
 * choosing a default button, and texts() reads back only the boxes that carry text.
 */
#include "fakes/fake_dialogs.h"

namespace kiru::fakes {

using platform::DialogButton;

namespace {

// An empty queue yields a value-initialised T: an empty QString or QStringList for the chooser
// queues.
template <typename T>
T takeFront(std::deque<T>& queue) {
  if (queue.empty()) return T{};
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

void FakeDialogs::message(const QString& caption, const QString& text, platform::DialogIcon icon) {
  DialogCall call;
  call.kind = DialogCall::Kind::Message;
  call.caption = caption;
  call.text = text;
  call.icon = icon;
  // A plain message is recorded as offering only Ok, so tests can treat it like an ask with one
  // button.
  call.buttons = DialogButton::Ok;
  calls.push_back(call);
  if (onShow) onShow(call);
}

DialogButton FakeDialogs::ask(const QString& caption, const QString& text, platform::DialogIcon icon,
                              platform::DialogButtons buttons, std::optional<QPoint> topLeft) {
  DialogCall call;
  call.kind = DialogCall::Kind::Ask;
  call.caption = caption;
  call.text = text;
  call.icon = icon;
  call.buttons = buttons;
  call.topLeft = topLeft;
  // The call is recorded before onShow runs, so the hook already sees it as calls.back().
  calls.push_back(call);
  if (onShow) onShow(call);
  // Scripted answers are returned even when they are not among the offered buttons.
  if (!answers.empty()) return takeFront(answers);
  // The fixed order decides the default. For example, Yes|No gives Yes, and Ok|Cancel gives Ok.
  for (DialogButton b : {DialogButton::Ok, DialogButton::Cancel, DialogButton::Yes, DialogButton::No,
                         DialogButton::Abort, DialogButton::Retry, DialogButton::Ignore})
    if (buttons.testFlag(b)) return b;
  // Reached only when none of the listed buttons is offered.
  return DialogButton::None;
}

QString FakeDialogs::browseFolder(const QString& title, const QString& startFolder) {
  DialogCall call;
  call.kind = DialogCall::Kind::BrowseFolder;
  call.caption = title;
  call.startFolder = startFolder;
  calls.push_back(call);
  if (onShow) onShow(call);
  return takeFront(folderAnswers);
}

QStringList FakeDialogs::openFiles(const QString& title, const QString& startFolder, const QString& filter,
                                   bool multiple) {
  DialogCall call;
  call.kind = DialogCall::Kind::OpenFiles;
  call.caption = title;
  call.startFolder = startFolder;
  call.filter = filter;
  call.multiple = multiple;
  calls.push_back(call);
  if (onShow) onShow(call);
  return takeFront(fileAnswers);
}

QStringList FakeDialogs::texts() const {
  QStringList list;
  for (const DialogCall& c : calls)
    if (c.kind == DialogCall::Kind::Message || c.kind == DialogCall::Kind::Ask) list << c.text;
  return list;
}

}  // namespace kiru::fakes
