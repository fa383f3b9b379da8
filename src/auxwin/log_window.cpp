#include "auxwin/log_window.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "skin/skin_look.h"

namespace kiru {

TlogFrm::TlogFrm(QWidget* parent) : skin::SkinForm(QStringLiteral("LOG"), true, parent) {
  setObjectName(QStringLiteral("logFrm"));
  setModal(false);
  // An open log must not keep the program alive once the main window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(397, 366);
  setMinimumSize(130, 23);
  setMaximumSize(403, 371);
  setWindowOpacity(235.0 / 255.0);
  setAutoFillBackground(true);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, skin::colour::Silver);
  setPalette(silver);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setAccessibleName(QStringLiteral("Log"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(1, 23, 395, 341);
  Memo1->setReadOnly(true);
  // The log only grows; an undo history of every chunk would double its memory.
  Memo1->setUndoRedoEnabled(false);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFont(skin::LabelFont());
  // Keep the caret visible though the memo is read-only.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The tools' output follows on a line of its own.
  Memo1->setPlainText(LogWelcomeText + u'\n');
}

void TlogFrm::appendText(const QString& text) {
  if (text.isEmpty()) return;
  // Tool output ends lines with "\r\n", "\n" or a lone "\r"; the memo keeps
  // one line break for each, even when a "\r\n" is split between two chunks.
  QString chunk;
  chunk.reserve(text.size());
  qsizetype i = 0;
  if (pendingReturn_ && text.front() == QLatin1Char('\n')) i = 1;
  pendingReturn_ = false;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      chunk += QLatin1Char('\n');
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      else if (i + 1 == text.size())
        pendingReturn_ = true;
    } else {
      chunk += c;
    }
  }
  // Insert at the end of the document without touching the rest of it, so
  // appending costs the chunk, not the whole log.
  QTextCursor end(Memo1->document());
  end.movePosition(QTextCursor::End);
  end.insertText(chunk);
}

void TlogFrm::scrollToEnd() {
  QTextCursor cursor = Memo1->textCursor();
  cursor.movePosition(QTextCursor::End);
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
}

QString TlogFrm::text() const { return Memo1->toPlainText(); }

void TlogFrm::showLog() {
  if (!shownBefore_) {
    move(700, 182);
    shownBefore_ = true;
  }
  show();
  raise();
  activateWindow();
}

}  // namespace kiru
