/*
 * Reads the picture a panel shows straight from the X server and decodes the test clips' frame
 * counter from it. grabPanel copies the window's pixels into a QImage, pictureArea finds where the
 * 4:3 picture sits, and shownFrameCounter reads the counter there. The waiting functions poll that
 * reading through QTest::qWaitFor. parentOf and pixelsOf are small X and image helpers beside
 * them.
 */
#include "desktop/panel_picture.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include "media/frame_counter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kiru::test {

QImage grabPanel(QWidget& panel) {
  // Straight from the panel's own window: on a rootless X server (XWayland)
  // the root window holds no pictures, so a grab through the screen sees
  // none.
  Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  const auto window = static_cast<Window>(panel.winId());
  XWindowAttributes attributes{};
  // An unmapped window has no contents to read, so it yields a null image.
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return {};
  XImage* pixels = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!pixels) return {};
  QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(pixels, x, y);
      // Each channel is masked out and shifted down by its mask's trailing zero bits, so a red
      // mask of 0xff0000 gives (p & 0xff0000) >> 16.
      row[x] = qRgb(static_cast<int>((p & pixels->red_mask) >> __builtin_ctzl(pixels->red_mask)),
                    static_cast<int>((p & pixels->green_mask) >> __builtin_ctzl(pixels->green_mask)),
                    static_cast<int>((p & pixels->blue_mask) >> __builtin_ctzl(pixels->blue_mask)));
    }
  }
  XDestroyImage(pixels);
  return image;
}

QRect pictureArea(const QSize& panel) {
  // Height for the full width at 4:3, rounded to nearest: 640 wide gives (1920+2)/4 = 480. When
  // the panel is too short it uses the full height instead, and 300 high gives (1200+1)/3 = 400
  // wide.
  int w = panel.width(), h = (w * 3 + 2) / 4;
  if (h > panel.height()) {
    h = panel.height();
    w = (h * 4 + 1) / 3;
  }
  // The leftover space is split evenly; with an odd leftover, integer division puts the extra
  // pixel on the right or bottom.
  return {(panel.width() - w) / 2, (panel.height() - h) / 2, w, h};
}

int shownFrameCounter(QWidget& panel) {
  const QImage image = grabPanel(panel);
  const QRect area = pictureArea(image.size());
  // The reader gets coordinates relative to the picture area and grey levels of the grabbed
  // pixels.
  return testmedia::readFrameCounterWith([&](int x, int y) { return qGray(image.pixel(area.x() + x, area.y() + y)); },
                                         area.width(), area.height());
}

int waitForShownFrame(QWidget& panel, const std::function<bool(int)>& wanted, int timeoutMs) {
  int frame = -1;
  const bool seen = QTest::qWaitFor(
      [&] {
        frame = shownFrameCounter(panel);
        // A negative reading means no counter was found, so it keeps the wait going rather than
        // reaching `wanted`.
        return frame >= 0 && wanted(frame);
      },
      timeoutMs);
  // frame keeps the last reading taken, which on success is the one `wanted` accepted.
  return seen ? frame : -1;
}

int waitForShownFrame(QWidget& panel, int timeoutMs) {
  return waitForShownFrame(
      panel, [](int) { return true; }, timeoutMs);
}

int waitForFrameAfter(QWidget& panel, int after, int timeoutMs) {
  return waitForShownFrame(
      panel, [after](int frame) { return frame > after; }, timeoutMs);
}

unsigned long parentOf(unsigned long window) {
  Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  // XQueryTree allocates the child list; it is freed here because only the parent is used.
  if (children) XFree(children);
  return parent;
}

int pixelsOf(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

}  // namespace kiru::test
