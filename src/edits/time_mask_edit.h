// A time field typed over like "HH:MM:SS" on a form: one character is always
// selected and a typed digit replaces it, ":" is never overwritten, Backspace
// only moves the selection left, and any other character is dropped. The
// field also remembers the user's last change so that its owner can refuse
// it (one step, as an edit control's undo); a text set by the program can't
// be undone.
#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

namespace kiru::edits {

class TimeMaskEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TimeMaskEdit(QWidget* parent = nullptr);

  // Puts back the text from before the user's last change, with its
  // selection, without raising textChanged. False when there is nothing to
  // undo (the last change was the program's, or it was undone already).
  bool undoTypedChange();

  // Sets the text as the program: nothing is left to undo.
  void setProgramText(const QString& text);

  // The program's repair of a typed character: replaces one character and
  // raises textChanged, but keeps the user's change undoable.
  void repairCharacter(int index, QChar replacement);

  // The mask's selection: the one character after the selection start (or
  // after the caret), nothing when the caret stands after the last character.
  void selectCharacterAtCaret();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int selectionOrCaret() const;
  // Runs a change made by the user (a digit, Delete, paste), so that it is
  // the one an undo takes back.
  void userChange(const std::function<void()>& change);

  struct Before {
    QString text;
    int selection;
  };
  std::optional<Before> undo_;
  std::optional<Before> changing_;  // set while a user's change is being made
  bool repairing_ = false;
};

}  // namespace kiru::edits
