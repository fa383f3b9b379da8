// Message boxes, confirmation boxes and the two file choosers. Forms reach
// them only through this interface so widget tests can read and answer them.
#pragma once

#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiru::platform {

enum class DialogIcon { None, Information, Warning, Question, Error };

// The buttons a box offers; the pressed one is the answer.
enum class DialogButton : unsigned {
  None = 0x00,  // the box was closed without a button
  Ok = 0x01,
  Cancel = 0x02,
  Yes = 0x04,
  No = 0x08,
  Abort = 0x10,
  Retry = 0x20,
  Ignore = 0x40,
};
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Plain box: caption, text, one OK button, centred over the active window.
  virtual void message(const QString& caption, const QString& text, DialogIcon icon = DialogIcon::None) = 0;

  // Box with a choice of buttons. topLeft is the box's top left corner in
  // screen coordinates; without it the box is centred over the active window.
  virtual DialogButton ask(const QString& caption, const QString& text, DialogIcon icon, DialogButtons buttons,
                           std::optional<QPoint> topLeft) = 0;

  // Confirmation with a question icon (Yes/No and the like) at a position.
  DialogButton confirm(const QString& caption, const QString& text, DialogButtons buttons,
                       std::optional<QPoint> topLeft) {
    return ask(caption, text, DialogIcon::Question, buttons, topLeft);
  }

  // Folder browser; the chosen folder, or an empty text when cancelled.
  virtual QString browseFolder(const QString& title, const QString& startFolder) = 0;

  // Open-file dialog. filter in Qt's form ("Video (*.avi *.mp4);;All files (*)").
  // The chosen files, empty when cancelled.
  virtual QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter,
                                bool multiple) = 0;
};

}  // namespace kiru::platform
