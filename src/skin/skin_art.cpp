// Pictures of buttons, panels and frames. Everything is drawn here, at run
// time or by the build's skin generator, so the look needs no foreign art.
#include "skin/skin_art.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "skin/skin_look.h"

namespace kiru::skin {
namespace {

// Pictures are drawn for the screen's pixel density, so a scaled desktop
// gets sharp pictures of the same logical size.
qreal ScreenRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

QPixmap Canvas(QSize size) {
  // A pixmap of size × ratio device pixels that keeps size as its logical size: 80×25 at ratio 2
  // has 160×50 pixels.
  const qreal ratio = ScreenRatio();
  QPixmap pixmap(size * ratio);
  // The pixels are not cleared here; pictures that don't cover every pixel start from Transparent.
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QPixmap Transparent(QSize size) {
  QPixmap pixmap = Canvas(size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
  // The gradient runs from r's top edge to its bottom edge, so the same colours stretch over any
  // height.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// A rounded body with a gradient, a soft highlight over its upper half and an edge.
void Gloss(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom, const QColor& edge) {
  // State is saved and restored so the caller's pen, brush and hints are untouched.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(edge, 1));
  p.setBrush(Vertical(r, top, bottom));
  p.drawRoundedRect(r, radius, radius);
  // The highlight covers the upper half: for a body 25 high it runs from 1.5 to 12.5, 11 high,
  // with a radius one less to stay inside the edge's curve.
  QRectF shine = r.adjusted(1.5, 1.5, -1.5, -r.height() / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(Vertical(shine, QColor(255, 255, 255, 95), QColor(255, 255, 255, 18)));
  p.drawRoundedRect(shine, radius - 1, radius - 1);
  p.restore();
}

struct GlossColours {
  QColor top, bottom, edge, ink;
};

// Colours of the gloss and the ink for glyphs on caption and icon buttons; Normal breaks to the
// final return.
GlossColours BlueButton(ButtonState state) {
  switch (state) {
    case ButtonState::Hover:
      return {QColor(0x5c, 0xbf, 0xea), QColor(0x22, 0x74, 0x9c), QColor(0xb8, 0xeb, 0xff), colour::Text};
    case ButtonState::Pressed:
      return {QColor(0x17, 0x52, 0x70), QColor(0x2a, 0x7c, 0xa5), QColor(0x7f, 0xcf, 0xf0), colour::Text};
    case ButtonState::Disabled:
      return {QColor(0x4b, 0x60, 0x6d), QColor(0x35, 0x47, 0x52), QColor(0x5e, 0x75, 0x83), QColor(0x8d, 0xa0, 0xab)};
    case ButtonState::Normal:
      break;
  }
  return {QColor(0x3f, 0x9a, 0xc4), QColor(0x17, 0x58, 0x7a), QColor(0x7f, 0xcf, 0xf0), colour::Text};
}

// A rounded frame with an inner shadow: the inset look of panels.
void Inset(QPainter& p, const QRectF& r, qreal radius, const QColor& fill) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A dark edge, then a light line one pixel inside it with a radius one less so the two curves
  // stay parallel.
  p.setPen(QPen(QColor(0, 0, 0, 110), 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
  p.setPen(QPen(QColor(0x6c, 0xc3, 0xe6, 110), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  p.restore();
}

void Wordmark(QPainter& p, const QRectF& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The large text is right-aligned in r without its bottom 16 px; the small one sits at r's
  // bottom, 2 px from the right.
  QFont big = LabelFont(30, true);
  big.setItalic(true);
  QFont small = LabelFont(12, true);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(big);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0xd8, 0xf6, 0xff));
  g.setColorAt(1, QColor(0x4f, 0xc3, 0xf0));
  p.setPen(QPen(QBrush(g), 1));
  p.drawText(r.adjusted(0, 0, 0, -16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("KIRU dEdo"));
  p.setFont(small);
  p.setPen(QColor(0xa9, 0xc4, 0xd4));
  p.drawText(r.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("VIDEO CONVERTER"));
  p.restore();
}

}  // namespace

// Layers are painted in order, each over the last: gradient, glow, title and tool bands, strips,
// wordmark, preview frame, settings panel, outline. StartButtonPicture cuts its background from
// this image, so changes here change the Start pictures too.
QImage MainBackground() {
  const QSize size = MainWindowSize;
  const qreal ratio = ScreenRatio();
  QImage image(size * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(colour::Window);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, size.width(), size.height());
  p.fillRect(all, Vertical(all, QColor(0x14, 0x4a, 0x63), QColor(0x08, 0x1f, 0x2d)));

  // Soft light from the upper left.
  QRadialGradient glow(QPointF(180, 40), 520);
  glow.setColorAt(0, QColor(0x6c, 0xd4, 0xff, 70));
  glow.setColorAt(1, QColor(0x6c, 0xd4, 0xff, 0));
  p.fillRect(all, glow);

  // Title band and tool band.
  const QRectF title(0, 0, size.width(), 27);
  p.fillRect(title, Vertical(title, QColor(0x2a, 0x7a, 0xa0), QColor(0x10, 0x44, 0x60)));
  p.fillRect(QRectF(0, 0, size.width(), 13), QColor(255, 255, 255, 28));
  p.fillRect(QRectF(0, 27, size.width(), 1), QColor(0x8f, 0xdc, 0xff, 120));
  const QRectF tools(0, 28, size.width(), 67);
  p.fillRect(tools, Vertical(tools, QColor(0x1a, 0x55, 0x72), QColor(0x0f, 0x37, 0x4d)));
  p.fillRect(QRectF(0, 95, size.width(), 1), QColor(0, 0, 0, 120));
  p.fillRect(QRectF(0, 96, size.width(), 1), QColor(0x8f, 0xdc, 0xff, 60));

  // Thin decorative strips between groups of tool buttons.
  for (qreal x : {88.0, 306.0, 470.0}) {
    // Each strip is a dark pixel column with a light one right of it, from y 36 to 88.
    p.fillRect(QRectF(x, 36, 1, 52), QColor(0, 0, 0, 110));
    p.fillRect(QRectF(x + 1, 36, 1, 52), QColor(0x8f, 0xdc, 0xff, 70));
  }
  Wordmark(p, QRectF(480, 34, 296, 56));

  // Preview area on the right: a frame with a header for the file name.
  Inset(p, QRectF(505.5, 99.5, 280, 342), 8, QColor(0x0b, 0x27, 0x38));
  const QRectF header(507, 101, 277, 20);
  p.fillRect(header, Vertical(header, QColor(0x24, 0x6b, 0x8e), QColor(0x12, 0x45, 0x60)));
  Inset(p, QRectF(512.5, 121.5, 270, 203), 3, QColor(0, 0, 0));
  p.setPen(QPen(QColor(0x6c, 0xc3, 0xe6, 60), 1));
  p.drawLine(QPointF(652.5, 386), QPointF(652.5, 408));
  Inset(p, QRectF(592.5, 332.5, 108, 19), 4, QColor(0x06, 0x18, 0x24));

  // Settings panel below the list.
  Inset(p, QRectF(7.5, 453.5, 604, 74), 8, QColor(0x10, 0x33, 0x47));
  p.setPen(QPen(QColor(0x6c, 0xc3, 0xe6, 50), 1));
  p.drawLine(QPointF(14, 491.5), QPointF(602, 491.5));

  // Outline of the window, inside its cut corners.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x8f, 0xdc, 0xff, 150), 1));
  // Drawn last so nothing covers it; the 0.5 inset puts the 1-px line on the outermost pixels.
  p.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
  return image;
}

QPixmap ToolButtonPicture(Glyph glyph, QSize size, ButtonState state) {
  QPixmap pixmap = Transparent(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2.5, 1.5, -2.5, -1.5);
  // Normal and Disabled have no body; Hover gets a light one and Pressed a dark one.
  if (state == ButtonState::Hover) {
    p.setPen(QPen(QColor(0xb8, 0xeb, 0xff, 170), 1));
    p.setBrush(Vertical(body, QColor(255, 255, 255, 70), QColor(0x5f, 0xd0, 0xf5, 40)));
    p.drawRoundedRect(body, 8, 8);
  } else if (state == ButtonState::Pressed) {
    p.setPen(QPen(QColor(0x8f, 0xdc, 0xff, 150), 1));
    p.setBrush(Vertical(body, QColor(0, 0, 0, 110), QColor(0, 0, 0, 50)));
    p.drawRoundedRect(body, 8, 8);
  }
  const bool muted = state == ButtonState::Disabled;
  const QColor ink = muted ? QColor(0x6f, 0x8b, 0x9b) : colour::Text;
  const qreal side = 30;
  // A 30 px glyph square centred across and 7 px from the top: on a button 64 wide it starts at x
  // 17; pressed shifts it by (1, 1).
  QRectF box((size.width() - side) / 2, 7, side, side);
  if (state == ButtonState::Pressed) box.translate(1, 1);
  if (!muted) {
    // A faint shadow lifts the symbol off the band.
    PaintGlyph(p, glyph, box.translated(1, 1.5), QColor(0, 0, 0, 110), true);
  }
  PaintGlyph(p, glyph, box, ink, muted);
  return pixmap;
}

QPixmap CaptionButtonPicture(QSize size, ButtonState state, Glyph leading) {
  QPixmap pixmap = Transparent(size);
  QPainter p(&pixmap);
  const GlossColours c = BlueButton(state);
  const QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
  Gloss(p, body, 4, c.top, c.bottom, c.edge);
  if (leading != Glyph::None) {
    // The leading glyph is a square of height − 8 at (4, 4): 17 px on a button 25 high, ending at
    // 21, which is the caption inset MakeCaptionButton gives (height − 4).
    const qreal side = size.height() - 8;
    PaintGlyph(p, leading, QRectF(4, 4, side, side), c.ink, state == ButtonState::Disabled);
  }
  return pixmap;
}

QPixmap IconButtonPicture(Glyph glyph, QSize size, ButtonState state) {
  QPixmap pixmap = Transparent(size);
  QPainter p(&pixmap);
  const GlossColours c = BlueButton(state);
  const QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
  Gloss(p, body, 5, c.top, c.bottom, c.edge);
  // The glyph square is the smaller side less 8, centred; pressed moves it half a pixel.
  const qreal side = qMin(size.width(), size.height()) - 8;
  QRectF box((size.width() - side) / 2, (size.height() - side) / 2, side, side);
  if (state == ButtonState::Pressed) box.translate(0.5, 0.5);
  PaintGlyph(p, glyph, box, c.ink, state == ButtonState::Disabled);
  return pixmap;
}

QPixmap FrameButtonPicture(Glyph glyph, QSize size, ButtonState state) {
  QPixmap pixmap = Transparent(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
  // Normal and Disabled show only the glyph; the Close glyph gets its own colour pair, and Pressed
  // swaps top and bottom so the gradient reverses.
  if (state == ButtonState::Hover || state == ButtonState::Pressed) {
    const bool close = glyph == Glyph::Close;
    QColor top = close ? QColor(0xf0, 0x6a, 0x5a) : QColor(0x6c, 0xc8, 0xf0);
    QColor bottom = close ? QColor(0xb0, 0x25, 0x1c) : QColor(0x1f, 0x6e, 0x96);
    if (state == ButtonState::Pressed) std::swap(top, bottom);
    Gloss(p, body, 4, top, bottom, QColor(255, 255, 255, 150));
  }
  const qreal side = qMin(size.width(), size.height());
  const QRectF box((size.width() - side) / 2, (size.height() - side) / 2, side, side);
  PaintGlyph(p, glyph, box, state == ButtonState::Disabled ? QColor(0x8d, 0xa0, 0xab) : colour::Text,
             state == ButtonState::Disabled);
  return pixmap;
}

QImage StartButtonPicture(StartLook look) {
  const QRect place = StartButtonRect;
  const QImage background = MainBackground();
  const qreal ratio = background.devicePixelRatio();
  // The copy is taken in device pixels (place × ratio) and given the ratio back, so the picture
  // has the button's logical size and its corners show the window background under it.
  QImage image = background.copy(QRect(place.topLeft() * ratio, place.size() * ratio));
  image.setDevicePixelRatio(ratio);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(0, 0, place.width(), place.height()).adjusted(2.5, 2.5, -2.5, -2.5);

  // Ink is white and the word START for every look but Idle (grey ink) and Converting (WORKING).
  QColor top, bottom, edge, ink = Qt::white;
  QString word = QStringLiteral("START");
  switch (look) {
    case StartLook::Ready:
      top = QColor(0x4c, 0xd9, 0x8a), bottom = QColor(0x0f, 0x7a, 0x44), edge = QColor(0xb5, 0xff, 0xd2);
      break;
    case StartLook::Hover:
      top = QColor(0x76, 0xf0, 0xa8), bottom = QColor(0x16, 0x95, 0x55), edge = QColor(0xe0, 0xff, 0xec);
      break;
    case StartLook::Pressed:
      top = QColor(0x0c, 0x66, 0x39), bottom = QColor(0x2f, 0xb0, 0x6a), edge = QColor(0x9d, 0xf0, 0xc0);
      break;
    case StartLook::Idle:
      top = QColor(0x5b, 0x70, 0x7d), bottom = QColor(0x2c, 0x3b, 0x45), edge = QColor(0x7c, 0x93, 0xa1);
      ink = QColor(0xa6, 0xb6, 0xc0);
      break;
    case StartLook::Converting:
      top = QColor(0xff, 0xc0, 0x4d), bottom = QColor(0xc0, 0x62, 0x0c), edge = QColor(0xff, 0xe4, 0xa8);
      word = QStringLiteral("WORKING");
      break;
  }
  // Drop shadow, body, gloss.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(body.translated(1.5, 2), 14, 14);
  Gloss(p, body, 14, top, bottom, edge);

  // Round emblem on the left: a play symbol, or an hourglass while converting.
  const QPointF centre(body.left() + 40, body.center().y());
  p.setPen(QPen(QColor(255, 255, 255, look == StartLook::Idle ? 70 : 160), 2));
  p.setBrush(QColor(0, 0, 0, 45));
  p.drawEllipse(centre, 26, 26);
  // The symbol is the Pause glyph while converting and Play otherwise.
  const Glyph symbol = look == StartLook::Converting ? Glyph::Pause : Glyph::Play;
  PaintGlyph(p, symbol, QRectF(centre.x() - 16, centre.y() - 16, 32, 32), ink, true);

  const QRectF words(body.left() + 72, body.top(), body.width() - 78, body.height());
  // Words longer than five letters get 17 pt instead of 24, so WORKING (7) fits where START (5)
  // does, in the area from 72 px right of the body's left to 6 px before its right.
  p.setFont(LabelFont(word.size() > 5 ? 17 : 24, true));
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(words.translated(1, 1.5), Qt::AlignCenter, word);
  p.setPen(ink);
  p.drawText(words, Qt::AlignCenter, word);
  return image;
}

QPixmap ListPanelPicture(QSize size) {
  QPixmap pixmap = Transparent(size);
  QPainter p(&pixmap);
  const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
  Inset(p, r, 8, QColor(0x0b, 0x27, 0x38));
  // Strip behind the list's buttons.
  const QRectF strip(2, size.height() - 27, size.width() - 4, 25);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Vertical(strip, QColor(0x1a, 0x55, 0x72), QColor(0x0f, 0x37, 0x4d)));
  p.drawRoundedRect(strip, 6, 6);

  // What an empty list invites the user to do.
  const qreal side = 72;
  // The hint's symbol starts 96 px above the middle; its two lines sit 12 and 38 px below the
  // symbol.
  const QRectF symbol((size.width() - side) / 2, size.height() / 2 - 96, side, side);
  PaintGlyph(p, Glyph::Add, symbol, QColor(0x5f, 0xa8, 0xc8), false);
  p.setFont(LabelFont(15, true));
  p.setPen(QColor(0x9f, 0xd4, 0xec));
  p.drawText(QRectF(0, symbol.bottom() + 12, size.width(), 24), Qt::AlignCenter,
             QStringLiteral("Your job list is empty"));
  p.setFont(LabelFont(12));
  p.setPen(colour::DimText);
  p.drawText(QRectF(0, symbol.bottom() + 38, size.width(), 20), Qt::AlignCenter,
             QStringLiteral("Click Add, or drop video and audio files here."));
  return pixmap;
}

QPixmap PlayPanelPicture(QSize size) {
  // Canvas is enough here: the gradient fill covers every pixel.
  QPixmap pixmap = Canvas(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, size.width(), size.height());
  QRadialGradient screen(r.center(), r.width() * 0.7);
  screen.setColorAt(0, QColor(0x16, 0x3d, 0x52));
  screen.setColorAt(1, QColor(0x02, 0x0a, 0x10));
  p.fillRect(r, screen);
  const QPointF c = r.center() - QPointF(0, 10);
  p.setPen(QPen(QColor(0x8f, 0xdc, 0xff, 120), 2.5));
  p.setBrush(QColor(0x5f, 0xd0, 0xf5, 30));
  p.drawEllipse(c, 30, 30);
  PaintGlyph(p, Glyph::Play, QRectF(c.x() - 17, c.y() - 18, 36, 36), QColor(0x8f, 0xdc, 0xff, 170), true);
  p.setFont(LabelFont(11, true));
  p.setPen(QColor(0x8f, 0xdc, 0xff, 140));
  p.drawText(QRectF(0, c.y() + 40, r.width(), 18), Qt::AlignCenter, QStringLiteral("KIRU  PREVIEW"));
  return pixmap;
}

QPixmap AboutBanner(QSize size) {
  QPixmap pixmap = Canvas(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, size.width(), size.height());
  p.fillRect(r, Vertical(r, QColor(0x1d, 0x62, 0x85), QColor(0x08, 0x1f, 0x2d)));
  QRadialGradient glow(QPointF(r.width() * 0.2, 0), r.width() * 0.8);
  glow.setColorAt(0, QColor(0x6c, 0xd4, 0xff, 90));
  glow.setColorAt(1, QColor(0x6c, 0xd4, 0xff, 0));
  p.fillRect(r, glow);
  // The glyph square is height − 34 at (18, 17), leaving 17 px below it; the wordmark starts 24 px
  // after it.
  const qreal side = size.height() - 34;
  PaintGlyph(p, Glyph::Add, QRectF(18, 17, side, side), colour::Text, false);
  Wordmark(p, r.adjusted(side + 24, 10, -18, -12));
  return pixmap;
}

QPixmap AppIcon(int size) {
  QPixmap pixmap = Transparent(QSize(size, size));
  QPainter p(&pixmap);
  const QRectF r(0.5, 0.5, size - 1, size - 1);
  // The corner radius is a fifth of the size; the glyph is inset 18% on three sides and 14% on the
  // right, about 2.9 and 2.2 px at 16.
  Gloss(p, r, size / 5.0, QColor(0x5c, 0xbf, 0xea), QColor(0x10, 0x4d, 0x6d), QColor(0xb8, 0xeb, 0xff));
  PaintGlyph(p, Glyph::Play, r.adjusted(size * 0.18, size * 0.18, -size * 0.14, -size * 0.18), Qt::white, true);
  return pixmap;
}

void PaintDialogBody(QPainter& p, const QRect& body) { p.fillRect(body, Vertical(body, colour::Panel, colour::Deep)); }

// Title band of DialogTitleHeight with a highlight over its top half and a dark line at its
// bottom; with the icon at (5, 3) the caption moves from 8 to 27, and 30 px are kept free at the
// right.
void PaintDialogFrame(QPainter& p, QSize size, const QString& caption, bool withIcon) {
  p.save();
  const QRectF title(0, 0, size.width(), DialogTitleHeight);
  p.fillRect(title, Vertical(title, QColor(0x2a, 0x7a, 0xa0), QColor(0x10, 0x44, 0x60)));
  p.fillRect(QRectF(0, 0, size.width(), DialogTitleHeight / 2), QColor(255, 255, 255, 28));
  p.fillRect(QRectF(0, DialogTitleHeight - 1, size.width(), 1), QColor(0, 0, 0, 120));
  int textLeft = 8;
  if (withIcon) {
    p.drawPixmap(5, 3, AppIcon(16));
    textLeft = 27;
  }
  p.setFont(LabelFont(11, true));
  // A copy one pixel down and right is drawn first as the caption's shadow.
  p.setPen(QColor(0, 0, 0, 120));
  p.drawText(QRectF(textLeft + 1, 1, size.width() - textLeft - 30, DialogTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             caption);
  p.setPen(colour::Text);
  p.drawText(QRectF(textLeft, 0, size.width() - textLeft - 30, DialogTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             caption);
  p.setPen(QPen(colour::PanelEdge, 1));
  p.setBrush(Qt::NoBrush);
  // The frame comes last, at a half-pixel inset, so it lies on the outermost pixels over the title
  // band.
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
  p.restore();
}

}  // namespace kiru::skin
