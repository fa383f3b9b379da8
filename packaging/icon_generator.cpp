// Build step: draws the program's icon, a small portable player showing a
// play sign, as PNG files at the desktop's usual sizes and as SVG. Both are
// made from one list of shapes so the two can't drift apart.
// Usage: kiru_icon_generator <output folder> <icon name>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <vector>

namespace {

// The shapes are drawn in a 256 by 256 square: Picture scales it to each size and Svg uses it as
// the width, height and viewBox.
constexpr int Canvas = 256;

// One drawn element, read by both the PNG and the SVG writer; box bounds every kind, and the
// fill's gradient runs from box.top() to box.bottom().
struct Shape {
  enum class Kind { RoundedRect, Circle, Triangle } kind;
  QRectF box;  // the triangle points right inside its box
  // Corner radius, read only for rounded rectangles.
  qreal radius;
  QColor top, bottom;  // fill, a vertical gradient when they differ
  QColor stroke;       // invalid: none
  qreal strokeWidth;
};

// Drawn in list order, so later shapes paint over earlier ones: the body, the screen, the play
// sign on it, then a large circle and a smaller one sharing its centre.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {Shape::Kind::RoundedRect, {56, 14, 144, 228}, 26, QColor("#f1f5f8"), QColor("#aebdca"), QColor("#4d5d6b"), 5},
      {Shape::Kind::RoundedRect, {72, 34, 112, 92}, 8, QColor("#24507a"), QColor("#10263d"), QColor("#0b1a2a"), 3},
      {Shape::Kind::Triangle, {110, 58, 40, 44}, 0, QColor("#ffc046"), QColor("#f08a00"), QColor(), 0},
      {Shape::Kind::Circle, {88, 146, 80, 80}, 0, QColor("#ffffff"), QColor("#dce4ea"), QColor("#7d8d9b"), 4},
      {Shape::Kind::Circle, {113, 171, 30, 30}, 0, QColor("#c3ced8"), QColor("#e9eef2"), QColor("#7d8d9b"), 2},
  };
  return shapes;
}

QPainterPath PathOf(const Shape& s) {
  QPainterPath path;
  switch (s.kind) {
    case Shape::Kind::RoundedRect:
      path.addRoundedRect(s.box, s.radius, s.radius);
      break;
    case Shape::Kind::Circle:
      path.addEllipse(s.box);
      break;
    // The apex is the middle of the right edge: box {110, 58, 40, 44} gives (110, 58), (150, 80)
    // and (110, 102).
    case Shape::Kind::Triangle:
      path.moveTo(s.box.topLeft());
      path.lineTo(s.box.right(), s.box.center().y());
      path.lineTo(s.box.bottomLeft());
      path.closeSubpath();
      break;
  }
  return path;
}

// The image starts transparent so everything outside the shapes stays clear; scaling the painter
// by size / 256 (0.0625 for 16) lets every shape keep its canvas coordinates.
QImage Picture(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(qreal(size) / Canvas, qreal(size) / Canvas);
  for (const Shape& s : Shapes()) {
    // In canvas units before scaling, matching the SVG's userSpaceOnUse gradients; equal top and
    // bottom colours give a flat fill.
    QLinearGradient fill(0, s.box.top(), 0, s.box.bottom());
    fill.setColorAt(0, s.top);
    fill.setColorAt(1, s.bottom);
    p.setBrush(fill);
    // The stroke width is in canvas units too, so it thins with the icon.
    p.setPen(s.stroke.isValid() ? QPen(s.stroke, s.strokeWidth) : QPen(Qt::NoPen));
    p.drawPath(PathOf(s));
  }
  return image;
}

// Each shape gets its own gradient, named g0, g1 and so on in list order, collected in defs ahead
// of the shapes that use it.
QString Svg() {
  QString defs, body;
  int n = 0;
  for (const Shape& s : Shapes()) {
    const QString id = QStringLiteral("g%1").arg(n++);
    defs += QStringLiteral(
                "    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%2\" x2=\"0\" y2=\"%3\">"
                "<stop offset=\"0\" stop-color=\"%4\"/><stop offset=\"1\" stop-color=\"%5\"/></linearGradient>\n")
                .arg(id)
                .arg(s.box.top())
                .arg(s.box.bottom())
                .arg(s.top.name(), s.bottom.name());
    const QString paint =
        QStringLiteral("fill=\"url(#%1)\"").arg(id) +
        (s.stroke.isValid()
             ? QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(s.stroke.name()).arg(s.strokeWidth)
             : QString());
    switch (s.kind) {
      case Shape::Kind::RoundedRect:
        // Only rx is written: SVG takes ry to equal rx, as addRoundedRect does with both radii the
        // same.
        body += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
                    .arg(s.box.x())
                    .arg(s.box.y())
                    .arg(s.box.width())
                    .arg(s.box.height())
                    .arg(s.radius)
                    .arg(paint);
        break;
      case Shape::Kind::Circle:
        // The radius is half the box's width; every circle in Shapes has a square box.
        body += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4/>\n")
                    .arg(s.box.center().x())
                    .arg(s.box.center().y())
                    .arg(s.box.width() / 2)
                    .arg(paint);
        break;
      case Shape::Kind::Triangle:
        // %1 appears twice, so the path starts and ends on the left edge, the same three points as
        // PathOf.
        body += QStringLiteral("  <path d=\"M %1 %2 L %3 %4 L %1 %5 Z\" %6/>\n")
                    .arg(s.box.left())
                    .arg(s.box.top())
                    .arg(s.box.right())
                    .arg(s.box.center().y())
                    .arg(s.box.bottom())
                    .arg(paint);
        break;
    }
  }
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
             "  <defs>\n%2  </defs>\n%3</svg>\n")
      .arg(Canvas)
      .arg(defs, body);
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // False when the file cannot be opened or fewer bytes are written than given.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Exit code 2 for wrong usage, 1 when a file cannot be written.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output folder> <icon name>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString name = QString::fromLocal8Bit(argv[2]);
  // Each size goes to "<size>x<size>/apps/<name>.png" under the output folder, for example
  // 48x48/apps/<name>.png.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    // The first failure ends the run; sizes already written stay on disk.
    if (!out.mkpath(folder) || !Picture(size).save(out.filePath(folder + u'/' + name + QStringLiteral(".png")))) {
      std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }
  if (!out.mkpath(QStringLiteral("scalable/apps")) ||
      !Write(out.filePath(QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg")), Svg().toUtf8())) {
    std::fprintf(stderr, "cannot write the scalable icon\n");
    return 1;
  }
  return 0;
}
