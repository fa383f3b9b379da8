// What a panel that holds the player shows: its pixels as the X
// server has them, the frame counter of the test clips read from the
// picture (scaled into the panel keeping its 4:3 shape), and whose child
// the player's window is.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>

class QWidget;

namespace kiru::test {

// The panel's pixels, child windows included.
QImage grabPanel(QWidget& panel);

// Where a 4:3 picture lies in a panel of this size when scaled keeping its
// shape.
QRect pictureArea(const QSize& panel);

// The frame counter shown in the panel now; -1 when none reads.
int shownFrameCounter(QWidget& panel);

// Waits up to timeoutMs for the panel to show a counter that `wanted` takes
// and returns that reading; -1 when none came. A picture caught while the
// player redraws (after a resize, say) reads as no counter for a moment, so
// a reading counts once it is seen rather than being taken again.
int waitForShownFrame(QWidget& panel, const std::function<bool(int)>& wanted, int timeoutMs = 5000);
int waitForShownFrame(QWidget& panel, int timeoutMs = 5000);
// Waits for a counter past `after`: the picture moved on.
int waitForFrameAfter(QWidget& panel, int after, int timeoutMs = 5000);

// The X11 parent of a native window (on the application's display); 0 when
// the window is gone.
unsigned long parentOf(unsigned long window);

// How many of the image's pixels have exactly this colour.
int pixelsOf(const QImage& image, const QColor& colour);

}  // namespace kiru::test
