#include "skin/picture_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "skin/skin_look.h"

namespace kiru::skin {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::TabFocus);
  setFont(LabelFont());
}

void PictureButton::setPicture(ButtonState state, const QPixmap& picture) {
  pictures_[static_cast<size_t>(state)] = picture;
  update();
}

QPixmap PictureButton::picture(ButtonState state) const { return pictures_[static_cast<size_t>(state)]; }

bool PictureButton::loadPicture(ButtonState state, const QString& path) {
  QPixmap loaded;
  if (!loaded.load(path)) return false;
  setPicture(state, loaded);
  return true;
}

void PictureButton::setArt(const std::function<QPixmap(ButtonState)>& draw) {
  for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled})
    pictures_[static_cast<size_t>(s)] = draw(s);
  update();
}

ButtonState PictureButton::shownState() const {
  if (!isEnabled()) return ButtonState::Disabled;
  if (isDown()) return ButtonState::Pressed;
  if (underMouse()) return ButtonState::Hover;
  return ButtonState::Normal;
}

void PictureButton::setCaptionInset(int left) {
  captionInset_ = left;
  update();
}

QSize PictureButton::sizeHint() const {
  const QPixmap& normal = pictures_[0];
  return normal.isNull() ? QSize(24, 24) : normal.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ButtonState state = shownState();
  QPixmap shown = picture(state);
  if (shown.isNull()) shown = picture(ButtonState::Normal);
  if (!shown.isNull()) p.drawPixmap(rect(), shown);
  if (!text().isEmpty()) {
    p.setFont(font());
    QRect area = rect().adjusted(captionInset_, 0, 0, 0);
    // Blanks that lead a caption made room for the symbol; the inset does that here.
    const QString caption = captionInset_ > 0 ? text().trimmed() : text();
    if (state == ButtonState::Pressed) area.translate(1, 1);
    p.setPen(QColor(0, 0, 0, 100));
    p.drawText(area.translated(0, 1), Qt::AlignCenter, caption);
    p.setPen(state == ButtonState::Disabled ? QColor(0x8d, 0xa0, 0xab) : colour::Text);
    p.drawText(area, Qt::AlignCenter, caption);
  }
  // Buttons take the focus only from the keyboard (Tab), so a focused one
  // always shows where the keys go.
  // A dark band under a light dotted line, so the mark shows on the light
  // pictures (Start) as well as on the dark ones.
  if (hasFocus()) {
    const QRectF frame = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 150), 3));
    p.drawRoundedRect(frame, 3, 3);
    p.setPen(QPen(colour::Text, 1, Qt::DotLine));
    p.drawRoundedRect(frame, 3, 3);
  }
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
  // Space is the button's own key; Enter and Return press it too, as a
  // desktop user expects of the focused button. With a modifier they are
  // left to the window's shortcuts.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
    click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

namespace {

PictureButton* Place(QWidget* parent, const char* name, QRect place) {
  auto* button = new PictureButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  return button;
}

}  // namespace

PictureButton* MakeToolButton(QWidget* parent, const char* name, Glyph glyph, QRect place) {
  PictureButton* b = Place(parent, name, place);
  b->setArt([glyph, size = place.size()](ButtonState s) { return ToolButtonPicture(glyph, size, s); });
  return b;
}

PictureButton* MakeCaptionButton(QWidget* parent, const char* name, const QString& caption, QRect place,
                                 Glyph leading) {
  PictureButton* b = Place(parent, name, place);
  b->setText(caption);
  b->setAccessibleName(caption.trimmed());
  b->setArt([leading, size = place.size()](ButtonState s) { return CaptionButtonPicture(size, s, leading); });
  if (leading != Glyph::None) b->setCaptionInset(place.height() - 4);
  return b;
}

PictureButton* MakeIconButton(QWidget* parent, const char* name, Glyph glyph, QRect place) {
  PictureButton* b = Place(parent, name, place);
  b->setArt([glyph, size = place.size()](ButtonState s) { return IconButtonPicture(glyph, size, s); });
  return b;
}

PictureButton* MakeFrameButton(QWidget* parent, const char* name, Glyph glyph, QRect place) {
  PictureButton* b = Place(parent, name, place);
  b->setArt([glyph, size = place.size()](ButtonState s) { return FrameButtonPicture(glyph, size, s); });
  return b;
}

}  // namespace kiru::skin
