/*
 * A frameless dialog that draws its own title bar and border, keeps a close button at the title
 * bar's right end, sends Enter to a button and moves when its title bar is dragged. The
 * client-size constructor runs the plain one first, then fixes the size and adds the client
 * widget. paintEvent fills that client's area with the dark body before drawing the frame.
 */
#include "skin/skin_form.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "skin/picture_button.h"
#include "skin/skin_art.h"
#include "skin/skin_look.h"

namespace kiru::skin {

SkinForm::SkinForm(const QString& caption, bool withIcon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), caption_(caption), withIcon_(withIcon) {
  setWindowTitle(caption);
  setFont(LabelFont());
  setStyleSheet(StyleSheet());
  closeButton_ = MakeFrameButton(this, "titleCloseButton", Glyph::Close, QRect(0, 3, 18, 17));
  closeButton_->setToolTip(QStringLiteral("Close"));
  closeButton_->setAccessibleName(QStringLiteral("Close"));
  // Escape closes the dialog; Tab and the first focus go to its own controls.
  closeButton_->setFocusPolicy(Qt::NoFocus);
  connect(closeButton_, &QAbstractButton::clicked, this, &QWidget::close);
}

SkinForm::SkinForm(const QString& caption, bool withIcon, QSize clientSize, QWidget* parent)
    : SkinForm(caption, withIcon, parent) {
  // The outer height adds the title bar: a 300 x 200 client gives a 300 x 223 dialog.
  setFixedSize(clientSize.width(), clientSize.height() + DialogTitleHeight);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setGeometry(0, DialogTitleHeight, clientSize.width(), clientSize.height());
  closeButton_->raise();
}

void SkinForm::placeOver(const QWidget& main) {
  const QRect frame = main.frameGeometry();
  move(frame.left() + (frame.width() - width()) / 2, frame.top() + 94);
}

void SkinForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (client_) PaintDialogBody(p, client_->geometry());
  PaintDialogFrame(p, size(), caption_, withIcon_);
}

void SkinForm::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    // A focused button inside this dialog wins over the default one; otherwise Enter goes to
    // defaultButton_, which may be null.
    QAbstractButton* button = focused && isAncestorOf(focused) ? focused : defaultButton_;
    if (button && button->isVisible() && button->isEnabled()) {
      button->click();
      return;
    }
  }
  // Other keys, Enter with modifiers, or Enter with no visible, enabled button go to QDialog,
  // which still handles Escape.
  QDialog::keyPressEvent(event);
}

void SkinForm::resizeEvent(QResizeEvent* event) {
  // Keeps the close button 4 pixels from the right edge at every size: at width 300, an 18-pixel
  // button lands at x 278.
  closeButton_->move(width() - closeButton_->width() - 4, 3);
  QDialog::resizeEvent(event);
}

void SkinForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().y() < DialogTitleHeight) {
    // Prefer the window manager's own move; fall back to following the mouse.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // The offset from the frame's top-left keeps the grabbed point under the cursor while the
    // window follows it.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    return;
  }
  QDialog::mousePressEvent(event);
}

void SkinForm::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    move(event->globalPosition().toPoint() - dragOffset_);
    return;
  }
  QDialog::mouseMoveEvent(event);
}

void SkinForm::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QDialog::mouseReleaseEvent(event);
}

}  // namespace kiru::skin
