// Where a user presses a slider to grab its handle, so a press and release
// there leave its position as it is.
#pragma once

#include <QPoint>

class QSlider;

namespace kiru::test {

QPoint sliderHandleCentre(const QSlider& slider);

}  // namespace kiru::test
