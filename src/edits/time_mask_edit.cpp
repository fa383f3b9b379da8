/*
 * Implements the masked time field by filtering keys before QLineEdit sees them and by reselecting
 * one character after every key or mouse release. Changes the user makes run inside userChange,
 * which records the text and caret beforehand. The textChanged handler turns that record into the
 * undo step, clears the undo step for changes made by the program, and keeps it through
 * repairCharacter.
 */
#include "edits/time_mask_edit.h"

#include <QKeyEvent>

namespace kiru::edits {

TimeMaskEdit::TimeMaskEdit(QWidget* parent) : QLineEdit(parent) {
  // Eight characters fit exactly "HH:MM:SS".
  setMaxLength(8);
  // A drop would insert text without passing through the key filter.
  setAcceptDrops(false);
  // Connected before any owner's handler, so an owner that refuses the
  // change finds it undoable.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (changing_) {
      undo_ = changing_;
    } else if (!repairing_) {
      undo_.reset();
    }
  });
}

int TimeMaskEdit::selectionOrCaret() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TimeMaskEdit::selectCharacterAtCaret() {
  const int at = selectionOrCaret();
  if (at < text().size()) {
    setSelection(at, 1);
  } else {
    deselect();
    setCursorPosition(text().size());
  }
}

bool TimeMaskEdit::undoTypedChange() {
  if (!undo_) return false;
  const Before before = *undo_;
  undo_.reset();
  {
    // The blocker keeps the owner's textChanged handlers from seeing the restored text as a new
    // change.
    const QSignalBlocker quiet(this);
    setText(before.text);
  }
  setCursorPosition(before.selection);
  selectCharacterAtCaret();
  return true;
}

void TimeMaskEdit::setProgramText(const QString& text) {
  undo_.reset();
  setText(text);
}

void TimeMaskEdit::repairCharacter(int index, QChar replacement) {
  QString repaired = text();
  if (index < 0 || index >= repaired.size()) return;
  repaired[index] = replacement;
  // The flag makes the textChanged handler keep undo_ instead of clearing it.
  repairing_ = true;
  setText(repaired);
  repairing_ = false;
  setSelection(index, 1);
}

void TimeMaskEdit::userChange(const std::function<void()>& change) {
  changing_ = Before{text(), selectionOrCaret()};
  change();
  changing_.reset();
}

void TimeMaskEdit::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Backspace) {
    const int at = selectionOrCaret();
    // Deletes nothing: it only selects the character before the selection or caret, and at
    // position 0 it leaves the field as it is.
    if (at > 0) setSelection(at - 1, 1);
    return;
  }
  if (event->key() == Qt::Key_Left && plain) {
    // The one-character selection would bring the caret back at once: step
    // left from the selection's start instead.
    const int at = selectionOrCaret();
    deselect();
    setCursorPosition(std::max(at - 1, 0));
    return;
  }
  const QString typed = event->text();
  if (!typed.isEmpty() && typed[0].isPrint()) {
    const bool digit = typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
    // Only a digit overwrites the selected character; a selected ":" or any other printable text
    // is swallowed.
    if (digit && selectedText() != u":") userChange([&] { QLineEdit::keyPressEvent(event); });
    return;
  }
  // Moving keys, Delete, Tab and the editing shortcuts (paste, cut, undo).
  userChange([&] { QLineEdit::keyPressEvent(event); });
}

void TimeMaskEdit::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  // Reselecting after every key keeps exactly one character selected once QLineEdit has moved the
  // caret.
  selectCharacterAtCaret();
}

void TimeMaskEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  selectCharacterAtCaret();
}

void TimeMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  selectCharacterAtCaret();
}

void TimeMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
  userChange([&] { QLineEdit::contextMenuEvent(event); });
}

}  // namespace kiru::edits
