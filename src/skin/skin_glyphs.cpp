// The button symbols, drawn on a 24 x 24 grid and scaled into their box.
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "skin/skin_art.h"
#include "skin/skin_look.h"

namespace kiru::skin {
namespace {

// These are the colours that PaintGlyph replaces with the ink when muted, so a muted symbol comes
// out in a single colour.
const QColor Green{0x3d, 0xdc, 0x84};
const QColor Red{0xff, 0x5a, 0x4f};
const QColor Amber{0xff, 0xc1, 0x4d};

// Round caps and joins keep stroke ends and corners smooth once the 24-unit grid is scaled.
QPen Stroke(const QColor& c, qreal width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Draws a disc of radius 5.6 at centre with a white horizontal bar; plus adds the vertical bar to
// make a plus sign. A faint dark outline separates the disc from what lies beneath it.
void Badge(QPainter& p, QPointF centre, const QColor& fill, bool plus) {
  p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
  p.setBrush(fill);
  p.drawEllipse(centre, 5.6, 5.6);
  p.setPen(Stroke(Qt::white, 1.9));
  p.drawLine(centre + QPointF(-2.8, 0), centre + QPointF(2.8, 0));
  if (plus) p.drawLine(centre + QPointF(0, -2.8), centre + QPointF(0, 2.8));
}

// Draws an outlined 17 x 14 frame with four small holes along its top and bottom edges, stepping
// 3.8 units from x 4, and a filled bar across the middle. Add draws this and sets a badge on its
// lower right.
void Film(QPainter& p, const QColor& ink) {
  p.setPen(Stroke(ink, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2, 4, 17, 14), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  for (int i = 0; i < 4; ++i) {
    p.drawRect(QRectF(4 + i * 3.8, 5.6, 1.8, 1.6));
    p.drawRect(QRectF(4 + i * 3.8, 14.8, 1.8, 1.6));
  }
  p.drawRect(QRectF(4.5, 8.6, 12, 4.8));
}

void Arrow(QPainter& p, const QColor& ink, bool up) {
  QPainterPath path;
  // Only the tip and the tail swap between directions: up runs from tip 4 to tail 20, down from
  // tip 20 to tail 4, and the head's base stays at 12 either way.
  const qreal tip = up ? 4 : 20, base = up ? 12 : 12, tail = up ? 20 : 4;
  path.moveTo(12, tip);
  path.lineTo(19, base);
  path.lineTo(14.5, base);
  path.lineTo(14.5, tail);
  path.lineTo(9.5, tail);
  path.lineTo(9.5, base);
  path.lineTo(5, base);
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(path);
}

// Eight rounded teeth, each turned a further 45 degrees about the grid centre (12, 12), are united
// with a ring of radius 7.2. The small hole is then subtracted so the centre shows through.
void Gear(QPainter& p, const QColor& ink) {
  QPainterPath gear;
  gear.setFillRule(Qt::OddEvenFill);
  for (int i = 0; i < 8; ++i) {
    const qreal a = qDegreesToRadians(i * 45.0);
    QPainterPath tooth;
    tooth.addRoundedRect(QRectF(-2.2, -10.5, 4.4, 5), 1, 1);
    QTransform t;
    t.translate(12, 12);
    t.rotateRadians(a);
    gear = gear.united(t.map(tooth));
  }
  QPainterPath ring;
  ring.addEllipse(QPointF(12, 12), 7.2, 7.2);
  gear = gear.united(ring);
  QPainterPath hole;
  hole.addEllipse(QPointF(12, 12), 2.8, 2.8);
  gear = gear.subtracted(hole);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(gear);
}

}  // namespace

void PaintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& ink, bool muted) {
  // None draws nothing and leaves the painter untouched; the save and restore pair below keeps the
  // transform, pen and brush changes from leaking to the caller.
  if (glyph == Glyph::None) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  // Maps the 24 x 24 grid onto box: a 16 x 16 box scales every coordinate by 16/24, so grid point
  // 12 lands 8 pixels from the box's top-left. A box that isn't square stretches the symbol.
  p.scale(box.width() / 24.0, box.height() / 24.0);
  // Muting replaces each accent colour with the ink, so the greyed look depends entirely on the
  // ink the caller passes.
  const QColor green = muted ? ink : Green;
  const QColor red = muted ? ink : Red;
  const QColor amber = muted ? ink : Amber;
  switch (glyph) {
    case Glyph::None:
      break;
    case Glyph::Add:
      Film(p, ink);
      Badge(p, {17.5, 17.5}, green, true);
      break;
    case Glyph::Trim: {
      p.setPen(Stroke(ink, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(6.5, 18), 3.3, 3.3);
      p.drawEllipse(QPointF(17.5, 18), 3.3, 3.3);
      p.setPen(Stroke(ink, 2.0));
      p.drawLine(QPointF(8.6, 15.4), QPointF(17.5, 2.5));
      p.drawLine(QPointF(15.4, 15.4), QPointF(6.5, 2.5));
      p.setPen(Qt::NoPen);
      p.setBrush(amber);
      p.drawEllipse(QPointF(12, 10.2), 1.3, 1.3);
      break;
    }
    case Glyph::Crop:
      p.setBrush(Qt::NoBrush);
      p.setPen(Stroke(ink, 2.4));
      p.drawPolyline(QPolygonF({QPointF(6, 1.5), QPointF(6, 18), QPointF(22.5, 18)}));
      p.drawPolyline(QPolygonF({QPointF(1.5, 6), QPointF(18, 6), QPointF(18, 22.5)}));
      p.setPen(Qt::NoPen);
      // The muted inner square keeps the ink's colour at alpha 60 rather than full strength, so it
      // stays fainter than the corner strokes.
      p.setBrush(muted ? QColor(ink.red(), ink.green(), ink.blue(), 60) : QColor(0x5f, 0xd0, 0xf5, 140));
      p.drawRect(QRectF(7.5, 7.5, 9, 9));
      break;
    case Glyph::Effect: {
      QPainterPath speaker;
      speaker.moveTo(2.5, 9);
      speaker.lineTo(7, 9);
      speaker.lineTo(12.5, 4);
      speaker.lineTo(12.5, 20);
      speaker.lineTo(7, 15);
      speaker.lineTo(2.5, 15);
      speaker.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(speaker);
      p.setBrush(Qt::NoBrush);
      p.setPen(Stroke(amber, 1.7));
      // Qt arc angles are in sixteenths of a degree; starting at -50 degrees and spanning 100,
      // both arcs open on the right of the speaker.
      p.drawArc(QRectF(9, 7.5, 9, 9), -50 * 16, 100 * 16);
      p.drawArc(QRectF(7, 3.5, 16, 17), -50 * 16, 100 * 16);
      break;
    }
    case Glyph::About:
    case Glyph::Help: {
      p.setPen(Stroke(ink, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 10, 10);
      if (glyph == Glyph::About) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 6.8), 1.6, 1.6);
        p.drawRoundedRect(QRectF(10.6, 9.8, 2.8, 8.6), 1, 1);
      } else {
        QPainterPath q;
        q.moveTo(8.4, 9.2);
        q.cubicTo(8.4, 4.6, 15.8, 4.6, 15.8, 9.0);
        q.cubicTo(15.8, 12.0, 12.0, 12.0, 12.0, 14.8);
        p.setPen(Stroke(ink, 2.3));
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 18.3), 1.5, 1.5);
      }
      break;
    }
    case Glyph::Minimise:
      p.setPen(Stroke(ink, 2.2));
      p.drawLine(QPointF(7, 16), QPointF(17, 16));
      break;
    case Glyph::Close:
    case Glyph::Remove:
      // Close and Remove share the cross; only Remove takes the red, which muting turns back into
      // the ink.
      p.setPen(Stroke(glyph == Glyph::Remove ? red : ink, 2.4));
      p.drawLine(QPointF(7, 7), QPointF(17, 17));
      p.drawLine(QPointF(17, 7), QPointF(7, 17));
      break;
    case Glyph::Settings:
      Gear(p, ink);
      break;
    case Glyph::Log:
      p.setPen(Stroke(ink, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 1.5, 1.5);
      for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8, 7.5 + i * 3.5), QPointF(i == 3 ? 12 : 16, 7.5 + i * 3.5));
      break;
    case Glyph::Play: {
      QPainterPath tri;
      tri.moveTo(7.5, 4.5);
      tri.lineTo(19.5, 12);
      tri.lineTo(7.5, 19.5);
      tri.closeSubpath();
      p.setPen(Stroke(ink, 1.2));
      p.setBrush(ink);
      p.drawPath(tri);
      break;
    }
    case Glyph::Pause:
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(6.5, 5, 4, 14), 1, 1);
      p.drawRoundedRect(QRectF(13.5, 5, 4, 14), 1, 1);
      break;
    case Glyph::Stop:
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
      break;
    case Glyph::Snapshot:
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(8, 4.5, 8, 4), 1, 1);
      p.drawRoundedRect(QRectF(2.5, 7, 19, 13), 2.5, 2.5);
      // The dark disc and the smaller accent disc are drawn after the body so they sit on top of
      // it.
      p.setBrush(QColor(0x12, 0x36, 0x4c));
      p.drawEllipse(QPointF(12, 13.5), 4.6, 4.6);
      p.setBrush(muted ? ink : colour::Accent);
      p.drawEllipse(QPointF(12, 13.5), 2.6, 2.6);
      break;
    case Glyph::Folder: {
      QPainterPath folder;
      folder.moveTo(2.5, 6);
      folder.lineTo(9, 6);
      folder.lineTo(11, 8);
      folder.lineTo(21.5, 8);
      folder.lineTo(21.5, 19.5);
      folder.lineTo(2.5, 19.5);
      folder.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(muted ? ink : amber);
      p.drawPath(folder);
      p.setBrush(QColor(255, 255, 255, muted ? 60 : 110));
      p.drawRect(QRectF(2.5, 10.5, 19, 1.4));
      break;
    }
    case Glyph::MoveUp:
    case Glyph::MoveDown:
      Arrow(p, muted ? ink : green, glyph == Glyph::MoveUp);
      break;
    case Glyph::Clear:
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(4, 4.5, 16, 2.6), 1, 1);
      p.drawRect(QRectF(9.5, 2.5, 5, 2.5));
      p.drawRoundedRect(QRectF(6, 8.5, 12, 13), 1.5, 1.5);
      p.setBrush(QColor(0x12, 0x36, 0x4c));
      // Three dark slots, 3 units apart, are drawn over the filled body.
      for (int i = 0; i < 3; ++i) p.drawRect(QRectF(8.4 + i * 3, 10.5, 1.4, 9));
      break;
    case Glyph::MarkStart:
    case Glyph::MarkEnd: {
      // A bracket with a triangle pointing into the part it opens or closes;
      // the end mark is the start mark mirrored.
      p.save();
      // Translating by 24 and then scaling x by -1 maps x to 24 - x, so the bracket at x 5 lands
      // at 19 and the triangle points left. The inner save and restore undo the mirroring before
      // the outer restore.
      if (glyph == Glyph::MarkEnd) {
        p.translate(24, 0);
        p.scale(-1, 1);
      }
      p.setPen(Stroke(ink, 2));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({QPointF(9, 4), QPointF(5, 4), QPointF(5, 20), QPointF(9, 20)}));
      QPainterPath tri;
      tri.moveTo(10, 7);
      tri.lineTo(19, 12);
      tri.lineTo(10, 17);
      tri.closeSubpath();
      p.setPen(Stroke(ink, 1.2));
      p.setBrush(muted ? ink : colour::Accent);
      p.drawPath(tri);
      p.restore();
      break;
    }
  }
  p.restore();
}

}  // namespace kiru::skin
