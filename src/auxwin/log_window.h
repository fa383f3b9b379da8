// The log window: a modeless, slightly transparent window whose read-only
// memo collects what the encoder tool printed during the run.
#pragma once

#include "skin/skin_form.h"

class QPlainTextEdit;

namespace kiru {

class TlogFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  explicit TlogFrm(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;

  // Adds text at the end of the memo as it is: no separator, a chunk that
  // doesn't end a line is continued by the next one. Works while hidden.
  void appendText(const QString& text);
  // Caret to the end, nothing selected, the newest text in view.
  void scrollToEnd();
  QString text() const;
  // Shows the window, at its first place the first time, and lifts it.
  void showLog();

 private:
  bool shownBefore_ = false;
  // The last chunk ended in a carriage return whose line feed may follow.
  bool pendingReturn_ = false;
};

inline const QString LogWelcomeText = QStringLiteral("You are welcome!");

}  // namespace kiru
