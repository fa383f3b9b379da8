// Build step: writes the skin pictures that ship as files beside the
// executable (the batch runner loads the Start button's pictures from there).
// Usage: kiru_skin_generator <skin folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "skin/skin_art.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  using kiru::skin::StartLook;
  const struct {
    const char* file;
    StartLook look;
  } pictures[] = {{kiru::skin::StartConvertingFile, StartLook::Converting},
                  {kiru::skin::StartIdleFile, StartLook::Idle}};
  for (const auto& picture : pictures) {
    const QString path = folder.filePath(QString::fromLatin1(picture.file));
    const QImage image = kiru::skin::StartButtonPicture(picture.look).convertToFormat(QImage::Format_RGB888);
    if (!image.save(path, "BMP")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
